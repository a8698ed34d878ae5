#pragma once

#include <QList>
#include <QStringList>

// A rubrique "Jeux", its catégorie "Action" and three contents, for the tests
// that look at the windows filled.
inline const QList<QStringList> CatalogueJeux{
    {QStringLiteral("Jeux"), QStringLiteral("Action")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Doom"),
     QStringLiteral("doom.exe"), QStringLiteral("D:\\doom.wad"), QStringLiteral("Le premier"),
     QStringLiteral("CD 1")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Quake"),
     QStringLiteral("quake.exe"), QStringLiteral("D:\\quake"), QString(), QStringLiteral("CD 2")},
    {QStringLiteral("Jeux"), QStringLiteral("Action"), QStringLiteral("Tetris"),
     QStringLiteral("tetris.exe"), QStringLiteral("D:\\tetris"), QString(), QStringLiteral("CD 3")},
};
