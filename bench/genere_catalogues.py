#!/usr/bin/env python3
"""Writes a large CdCat catalogue (gzip, ISO-8859-2) and a gocatcli one (JSON)
for banc_importations: python3 genere_catalogues.py FICHIERS DOSSIER."""
import gzip
import json
import sys

total = int(sys.argv[1])
dossier = sys.argv[2]
par_disque = 2000
par_dossier = 50

with gzip.open(f"{dossier}/grand.hcf", "wt", encoding="iso-8859-2", compresslevel=6) as f:
    f.write('<?xml version="1.0" encoding="ISO-8859-2"?>\n<!DOCTYPE HyperCDCatalogFile>\n')
    f.write('<catalog name="Banc" owner="" time="2020-01-01 00:00:00">\n<datafile version="2.1"/>\n')
    for d in range(0, total, par_disque):
        f.write(f' <media name="Disque {d // par_disque}" number="{d}" owner="" type="CD" time="2020-01-01 00:00:00">\n')
        for r in range(0, par_disque, par_dossier):
            f.write(f'  <directory name="Dossier Łódź {r}" time="2020-01-01 00:00:00">\n')
            for i in range(par_dossier):
                f.write(f'   <file name="fichier {d + r + i}.txt" size="{(i * 37) % 1000}.00 Kb" time="2019-05-0{1 + i % 9} 10:00:00">\n   </file>\n')
            f.write('  </directory>\n')
        f.write(' </media>\n')
    f.write('</catalog>\n')

storages = []
for d in range(0, total, par_disque):
    dossiers = []
    for r in range(0, par_disque, par_dossier):
        fichiers = [{"name": f"fichier {d + r + i}.txt", "relpath": f"Dossier {r}/fichier {d + r + i}.txt",
                     "md5": "", "filetype": "file", "size": i * 37, "maccess": 1556000000 + i,
                     "children": None, "ts": 1577836800, "storage_id": d, "mode": "-rw-r--r--",
                     "mime": "", "extra": ""} for i in range(par_dossier)]
        dossiers.append({"name": f"Dossier {r}", "relpath": f"Dossier {r}", "md5": "", "filetype": "dir",
                         "size": 0, "maccess": 1556000000, "children": fichiers, "ts": 1577836800,
                         "storage_id": d, "mode": "drwxr-xr-x", "mime": "", "extra": ""})
    storages.append({"id": d, "name": f"Disque {d // par_disque}", "path": "/", "size": 0, "free": 0,
                     "total": 0, "ts": 1577836800, "type": "storage", "tags": [], "meta": "",
                     "nb_files": par_disque, "children": dossiers})
with open(f"{dossier}/grand.json", "w") as f:
    json.dump({"storages": storages, "tool": "gocatcli", "version": "1.0", "created": 0,
               "updated": 0, "note": ""}, f, indent=2)
