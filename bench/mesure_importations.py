#!/usr/bin/env python3
"""Compares banc_importations with standard tools that decompress and parse the same catalogue,
on the files genere_catalogues.py wrote:

    python3 mesure_importations.py BANC DOSSIER [--essais 7] [--formats cdcat,gocatcli,vvv,wii]

Each format's reading alternates with its reference, so that the machine's load weighs on both
alike; the ratio is the median of the ratios of each pair. The peak memory is the one the bench
reports, against the size of the decompressed text."""
import argparse
import gzip
import os
import re
import statistics
import subprocess
import time

REFERENCES = {
    "cdcat": ("grand.hcf", "gzip -dc grand.hcf | xmllint --stream - > /dev/null"),
    "gocatcli": ("grand.json", "python3 -m json.tool grand.json > /dev/null"),
    # Python's csv module reads quotes, doubled quotes and line breaks in fields as VVV writes
    # them, which awk -F'\t' does not.
    "vvv": ("grand.csv", "python3 -c \"import csv, sys; "
            "sum(1 for _ in csv.reader(open(sys.argv[1], encoding='utf-8', newline=''), "
            "delimiter='\\t'))\" grand.csv"),
    "wii": ("grand.xml", "xmllint --stream grand.xml > /dev/null"),
}


def taille_texte(chemin):
    if chemin.endswith(".hcf"):
        with gzip.open(chemin, "rb") as f:
            return sum(len(morceau) for morceau in iter(lambda: f.read(1 << 20), b""))
    return os.path.getsize(chemin)


def chronometre(commande, dossier):
    debut = time.perf_counter()
    sortie = subprocess.run(commande, cwd=dossier, shell=isinstance(commande, str), check=True,
                            capture_output=True, text=True).stdout
    return time.perf_counter() - debut, sortie


def main():
    arguments = argparse.ArgumentParser()
    arguments.add_argument("banc")
    arguments.add_argument("dossier")
    arguments.add_argument("--essais", type=int, default=7)
    arguments.add_argument("--formats", default="cdcat,gocatcli,vvv,wii")
    options = arguments.parse_args()
    print("charge au début :", os.getloadavg())
    print("| format | texte décompressé | référence | référence (médiane) | Rangix (médiane) "
          "| rapport (médiane des paires) | pic | pic / texte |")
    print("|---|---|---|---|---|---|---|---|")
    for format_ in options.formats.split(","):
        fichier, reference = REFERENCES[format_]
        texte = taille_texte(os.path.join(options.dossier, fichier))
        temps_ref, temps_rangix, rapports, pics = [], [], [], []
        for _ in range(options.essais):
            t_ref, _ = chronometre(reference, options.dossier)
            t_rangix, sortie = chronometre([os.path.abspath(options.banc), format_, fichier],
                                           options.dossier)
            temps_ref.append(t_ref)
            temps_rangix.append(t_rangix)
            rapports.append(t_rangix / t_ref)
            pics.append(int(re.search(r"mémoire maximale (\d+) Mo", sortie).group(1)))
        pic = max(pics)
        print(f"| {format_} | {texte / 1e6:.1f} Mo | `{reference}` | "
              f"{statistics.median(temps_ref):.2f} s | {statistics.median(temps_rangix):.2f} s | "
              f"{statistics.median(rapports):.2f} | {pic} Mo | {pic * 1048576 / texte:.2f} |",
              flush=True)
    print("charge à la fin :", os.getloadavg())


if __name__ == "__main__":
    main()
