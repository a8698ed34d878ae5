#include "exportation/PageHtml.h"

namespace {
// Nothing the page holds is loaded from elsewhere, and nothing may be.
constexpr char Tete[] = R"html(<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'">
<meta name="generator" content="Rangix">
<title>@TITRE@</title>
<style>
:root { color-scheme: light dark; --trait: #8884; --doux: #666; }
@media (prefers-color-scheme: dark) { :root { --doux: #aaa; } }
body { font: 15px/1.4 "Liberation Sans", Arial, sans-serif; margin: 0; }
header { position: sticky; top: 0; padding: .6em 1em; background: Canvas; border-bottom: 1px solid var(--trait); }
h1 { font-size: 1.3em; margin: 0 0 .4em; }
#filtre { width: min(40em, 100%); font: inherit; padding: .2em .4em; }
#etat, #compte { color: var(--doux); margin: .3em 0 0; }
main { padding: .5em 1em 2em; }
ul, ol { list-style: none; margin: 0; padding-left: 1.2em; }
main > ul, main ol { padding-left: 0; }
button.noeud, button.plus { font: inherit; color: inherit; background: none; border: 0; padding: .1em .2em; cursor: pointer; text-align: left; }
button.noeud::before { content: "▸ "; color: var(--doux); }
button.noeud[aria-expanded="true"]::before { content: "▾ "; }
button.plus { text-decoration: underline; color: LinkText; margin: .3em 0; }
.nombre, .chemin { color: var(--doux); }
.vide { font-style: italic; }
dl { display: grid; grid-template-columns: max-content 1fr; gap: .1em 1em; margin: .2em 0 .6em 1.6em; }
dt { color: var(--doux); }
dd { margin: 0; white-space: pre-wrap; overflow-wrap: anywhere; }
</style>
</head>
<body>
<header>
<h1>@TITRE@</h1>
<label for="filtre">Filtrer : </label><input id="filtre" type="search" autocomplete="off" disabled placeholder="Un texte des noms, commentaires, fichiers ou CD">
<p id="etat" role="status">Chargement du catalogue…</p>
</header>
<main>
<ul id="arbre"></ul>
<div id="resultats" hidden><p id="compte" role="status"></p><ol id="liste"></ol></div>
</main>
<script type="application/json" class="donnees">[)html";

constexpr char EntreBlocs[] = "]</script>\n<script type=\"application/json\" class=\"donnees\">[";

constexpr char AvantNoms[] = "]</script>\n<script type=\"application/json\" id=\"noms\">";

// Record: [rubrique, catégorie, Contenu, OuvrirAvec, NomFichier, Commentaire,
// NomCd], the first two as indices into the names. Names: {"rubriques":
// [nom...], "categories": [[rubrique, nom]...]}.
constexpr char Script[] = R"html(</script>
<script>
"use strict";
(function () {
  const PAGE = 200;
  const enregistrements = [];
  for (const bloc of document.querySelectorAll("script.donnees")) {
    for (const e of JSON.parse(bloc.textContent)) enregistrements.push(e);
    bloc.textContent = "";
  }
  const noms = JSON.parse(document.getElementById("noms").textContent);
  const nomsRubriques = noms.rubriques, nomsCategories = noms.categories;
  const ordre = new Intl.Collator("fr", { numeric: true }).compare;

  const rubriques = nomsRubriques.map(nom => ({ nom, categories: new Map() }));
  for (let i = 0; i < enregistrements.length; ++i) {
    const e = enregistrements[i];
    const [r, nomCategorie] = nomsCategories[e[1]];
    if (nomCategorie === "") continue;
    let c = rubriques[r].categories.get(e[1]);
    if (!c) rubriques[r].categories.set(e[1], c = { nom: nomCategorie, contenus: [], trie: false });
    if (e[2] !== "") c.contenus.push(i);
  }
  rubriques.sort((a, b) => ordre(a.nom, b.nom));

  const element = (balise, classe, texte) => {
    const n = document.createElement(balise);
    if (classe) n.className = classe;
    if (texte !== undefined) n.textContent = texte;
    return n;
  };
  const nom = (texte) => texte === "" ? element("span", "vide", "(sans nom)") : document.createTextNode(texte);
  const pluriel = (n, mot) => n.toLocaleString("fr") + " " + mot + (n > 1 ? "s" : "");

  // A node opens on demand and closes by dropping its children: the page
  // holds only what was opened.
  function noeud(libelle, remplit) {
    const li = element("li");
    const bouton = element("button", "noeud");
    bouton.setAttribute("aria-expanded", "false");
    for (const morceau of libelle) bouton.append(morceau);
    bouton.addEventListener("click", () => {
      const ouvert = bouton.getAttribute("aria-expanded") === "true";
      bouton.setAttribute("aria-expanded", String(!ouvert));
      if (ouvert) li.lastChild.remove(); else li.append(remplit());
    });
    li.append(bouton);
    return li;
  }

  // Long lists come a page at a time.
  function parPages(liste, nombre, ajoute) {
    let fait = 0;
    const suite = () => {
      const fin = Math.min(nombre, fait + PAGE);
      for (; fait < fin; ++fait) liste.append(ajoute(fait));
      if (fait < nombre) {
        const li = element("li");
        const plus = element("button", "plus", "Afficher " + Math.min(PAGE, nombre - fait) + " de plus (" + (nombre - fait).toLocaleString("fr") + " restent)");
        plus.addEventListener("click", () => { li.remove(); suite(); });
        li.append(plus);
        liste.append(li);
      }
    };
    suite();
    return liste;
  }

  const CHAMPS = [[3, "Ouvrir avec"], [4, "Nom du fichier"], [5, "Commentaire"], [6, "Nom du CD"]];
  function fiche(e) {
    const dl = element("dl");
    for (const [i, libelle] of CHAMPS) { dl.append(element("dt", "", libelle)); dl.append(element("dd", "", e[i])); }
    return dl;
  }

  function contenus(c) {
    if (!c.trie) {
      c.contenus.sort((a, b) => ordre(enregistrements[a][2], enregistrements[b][2]) || a - b);
      c.trie = true;
    }
    return parPages(element("ul"), c.contenus.length, k => {
      const e = enregistrements[c.contenus[k]];
      return noeud([nom(e[2])], () => fiche(e));
    });
  }

  function categories(r) {
    const liste = [...r.categories.values()].sort((a, b) => ordre(a.nom, b.nom));
    return parPages(element("ul"), liste.length, k => {
      const c = liste[k];
      return noeud([nom(c.nom), element("span", "nombre", " (" + c.contenus.length.toLocaleString("fr") + ")")], () => contenus(c));
    });
  }

  const arbre = document.getElementById("arbre");
  parPages(arbre, rubriques.length, k => noeud([nom(rubriques[k].nom)], () => categories(rubriques[k])));

  // The search looks through one lower-case text a block, the records'
  // searched fields end to end, and maps each hit back to its record.
  let meules = null;
  function prepare() {
    meules = [];
    for (let base = 0; base < enregistrements.length; base += 10000) {
      const fin = Math.min(base + 10000, enregistrements.length);
      const parties = [], debuts = new Int32Array(fin - base + 1);
      let position = 0;
      for (let i = base; i < fin; ++i) {
        const e = enregistrements[i];
        const texte = [nomsRubriques[e[0]], nomsCategories[e[1]][1], e[2], e[4], e[5], e[6]].join("\u0001").toLowerCase();
        debuts[i - base] = position;
        parties.push(texte);
        position += texte.length + 1;
      }
      debuts[fin - base] = position;
      meules.push({ base, texte: parties.join("\u0000"), debuts });
    }
  }

  function cherche(aiguille) {
    if (!meules) prepare();
    const trouves = [];
    for (const m of meules) {
      for (let position = 0; ;) {
        const k = m.texte.indexOf(aiguille, position);
        if (k < 0) break;
        let bas = 0, haut = m.debuts.length - 2;
        while (bas < haut) {
          const milieu = (bas + haut + 1) >> 1;
          if (m.debuts[milieu] <= k) bas = milieu; else haut = milieu - 1;
        }
        trouves.push(m.base + bas);
        position = m.debuts[bas + 1];
      }
    }
    return trouves;
  }

  const resultats = document.getElementById("resultats");
  const compte = document.getElementById("compte");
  const liste = document.getElementById("liste");
  function filtre(texte) {
    const aiguille = texte.trim().toLowerCase();
    liste.replaceChildren();
    arbre.hidden = aiguille !== "";
    resultats.hidden = aiguille === "";
    if (aiguille === "") return;
    const debut = performance.now();
    const trouves = cherche(aiguille);
    compte.dataset.nombre = String(trouves.length);
    compte.dataset.millisecondes = String(Math.round(performance.now() - debut));
    compte.textContent = trouves.length === 0 ? "Aucun résultat" : pluriel(trouves.length, "résultat");
    parPages(liste, trouves.length, k => {
      const e = enregistrements[trouves[k]];
      const chemin = element("span", "chemin");
      chemin.append(nom(nomsRubriques[e[0]]), " › ", nom(nomsCategories[e[1]][1]), " › ");
      return noeud([chemin, nom(e[2])], () => fiche(e));
    });
  }

  const boite = document.getElementById("filtre");
  let attente = 0;
  boite.addEventListener("input", () => {
    clearTimeout(attente);
    attente = setTimeout(() => filtre(boite.value), enregistrements.length > 100000 ? 200 : 30);
  });
  document.getElementById("etat").textContent = pluriel(enregistrements.length, "enregistrement") + ", " + pluriel(rubriques.length, "rubrique");
  boite.disabled = false;
  // A filter given in the address applies at once: a link can open a search.
  const demande = new URLSearchParams(location.search).get("filtre");
  if (demande) { boite.value = demande; filtre(demande); }
  document.body.dataset.pret = "oui";
  document.body.dataset.millisecondes = String(Math.round(performance.now()));
})();
</script>
</body>
</html>
)html";
} // namespace

QByteArray PageHtml::debut(const QString& titre) {
    return QByteArray(Tete).replace("@TITRE@", titre.toHtmlEscaped().toUtf8());
}

QByteArray PageHtml::entreBlocs() {
    return EntreBlocs;
}

QByteArray PageHtml::avantNoms() {
    return AvantNoms;
}

QByteArray PageHtml::fin() {
    return Script;
}
