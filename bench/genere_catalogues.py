#!/usr/bin/env python3
"""Writes large catalogues for banc_importations: python3 genere_catalogues.py FICHIERS DOSSIER.
The same discs, folders and files in each form: CdCat (grand.hcf, gzip, ISO-8859-2), gocatcli
(grand.json), Virtual Volumes View's tab-separated export (grand.csv, UTF-8) and Where Is It?'s
XML report (grand.xml)."""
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

with open(f"{dossier}/grand.csv", "w", encoding="utf-8", newline="\n") as f:
    for d in range(0, total, par_disque):
        for r in range(0, par_disque, par_dossier):
            for i in range(par_dossier):
                f.write(f'"Disque {d // par_disque}"\t"\\Dossier Łódź {r}"\t"fichier {d + r + i}.txt"\t'
                        f'{(i * 37) % 1000 * 1024}\t"txt"\t0{1 + i % 9}/05/2019 10:00:00\t""\n')

with open(f"{dossier}/grand.xml", "w", encoding="utf-8", newline="\n") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<REPORT Title="List of all cataloged files and folders on selected disks">\n')
    for d in range(0, total, par_disque):
        disque = f"Disque {d // par_disque}"
        for r in range(0, par_disque, par_dossier):
            f.write(f'<ITEM ItemType="Folder">\n    <NAME>Dossier Łódź {r}</NAME>\n    <SIZE>0</SIZE>\n'
                    f'    <DATE>2020-01-01</DATE>\n    <DISK_NAME>{disque}</DISK_NAME>\n'
                    f'    <DISK_TYPE>CD-ROM</DISK_TYPE>\n    <PATH>\\</PATH>\n    <DISK_NUM>{d // par_disque}</DISK_NUM>\n'
                    f'    <TIME>00:00:00</TIME>\n    <CRC>0</CRC>\n</ITEM>\n')
            for i in range(par_dossier):
                f.write(f'<ITEM ItemType="File">\n    <NAME>fichier {d + r + i}</NAME>\n    <EXT>txt</EXT>\n'
                        f'    <SIZE>{(i * 37) % 1000 * 1024}</SIZE>\n    <DATE>2019-05-0{1 + i % 9}</DATE>\n'
                        f'    <DISK_NAME>{disque}</DISK_NAME>\n    <DISK_TYPE>CD-ROM</DISK_TYPE>\n'
                        f'    <PATH>\\Dossier Łódź {r}\\</PATH>\n    <DISK_NUM>{d // par_disque}</DISK_NUM>\n'
                        f'    <TIME>10:00:00</TIME>\n    <CRC>0</CRC>\n</ITEM>\n')
    f.write('</REPORT>\n')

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
