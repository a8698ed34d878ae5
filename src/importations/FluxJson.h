#pragma once

#include "importations/LectureParMorceaux.h"

#include <QString>

#include <string>
#include <string_view>
#include <vector>

struct SuiviLecture;

// Reads a JSON text a value at a time, as it comes out of the file (through
// gzip when it is compressed): a catalogue of millions of files is never held
// whole, nor as a tree of values. Any fault raises an error naming the file
// and where it broke.
class FluxJson {
public:
    enum Sorte { Objet, Tableau, Texte, Nombre, Litteral };

    FluxJson(const QString& fichier, SuiviLecture* suivi);

    // The kind of the next value, which stays to be read.
    Sorte sorte();

    // Into the object whose '{' comes next; then membre() until it says false.
    void entreObjet();
    // The next member's name (cle()), its value to be read next; false past
    // the object's '}'.
    bool membre();
    std::string_view cle() const { return m_cle; }

    // Into the array whose '[' comes next; then element() until it says false.
    void entreTableau();
    bool element();

    QString texte();
    // A text, or empty when the value is anything else.
    QString texteOuVide();
    // A number, or NaN when the value is no number or no double holds it.
    double nombreOuNaN();
    // Skips the next value, whatever it is, checking it all the same.
    void saute();

    // After the document's value: nothing but blanks may follow.
    void termine();

    // More nested objects and arrays than that is no catalogue.
    static constexpr int ProfondeurMax = 2048;

private:
    int regarde() {
        if (m_lecture.p == m_lecture.fin && !remplit())
            return -1;
        return static_cast<unsigned char>(*m_lecture.p);
    }
    int regardeApresBlancs();
    bool remplit();
    void entre(char ouvrant);
    void attend(char c, const QString& detail);
    void litChaine(std::string& cible);
    unsigned litQuatreChiffres();
    void litLitteral();
    void litNombre(std::string* cible);
    [[noreturn]] void casse(const QString& detail);
    [[noreturn]] void tronque();
    [[noreturn]] void cassePosition(qint64 octet, const QString& debut, const QString& fin);

    LectureParMorceaux m_lecture;
    // The lines before the bytes at hand, and where the last of them starts.
    qint64 m_lignes = 1;
    qint64 m_debutLigne = 0;
    // For each open object or array, whether its first member is still to come.
    std::vector<unsigned char> m_premiers;
    std::string m_cle;
    std::string m_texte;
};
