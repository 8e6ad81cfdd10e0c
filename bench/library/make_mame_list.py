#!/usr/bin/env python3
"""Writes a MAME -listxml style list of about SIZE_MB megabytes to PATH:
the DTD in the document, then <machine> elements shaped as MAME writes them
(description, year, manufacturer, roms, chips, display, sound, input,
dipswitches, driver), named g00000, g00001, ... The same arguments give the
same bytes.

    make_mame_list.py PATH [SIZE_MB]
"""
import os
import random
import sys

DTD = """<?xml version="1.0"?>
<!DOCTYPE mame [
<!ELEMENT mame (machine+)>
\t<!ATTLIST mame build CDATA #IMPLIED>
\t<!ATTLIST mame debug (yes|no) "no">
\t<!ATTLIST mame mameconfig CDATA #REQUIRED>
\t<!ELEMENT machine (description, year?, manufacturer?, biosset*, rom*, disk*, device_ref*, sample*, chip*, display*, sound?, input?, dipswitch*, configuration*, port*, adjuster*, driver?, feature*, device*, slot*, softwarelist*, ramoption*)>
\t\t<!ATTLIST machine name CDATA #REQUIRED>
\t\t<!ATTLIST machine sourcefile CDATA #IMPLIED>
\t\t<!ATTLIST machine cloneof CDATA #IMPLIED>
\t\t<!ATTLIST machine romof CDATA #IMPLIED>
\t\t<!ELEMENT description (#PCDATA)>
\t\t<!ELEMENT year (#PCDATA)>
\t\t<!ELEMENT manufacturer (#PCDATA)>
\t\t<!ELEMENT rom EMPTY>
\t\t\t<!ATTLIST rom name CDATA #REQUIRED>
\t\t\t<!ATTLIST rom size CDATA #REQUIRED>
\t\t\t<!ATTLIST rom crc CDATA #IMPLIED>
\t\t\t<!ATTLIST rom sha1 CDATA #IMPLIED>
\t\t\t<!ATTLIST rom region CDATA #IMPLIED>
\t\t\t<!ATTLIST rom offset CDATA #IMPLIED>
\t\t<!ELEMENT chip EMPTY>
\t\t<!ELEMENT display EMPTY>
\t\t<!ELEMENT sound EMPTY>
\t\t<!ELEMENT input (control*)>
\t\t<!ELEMENT control EMPTY>
\t\t<!ELEMENT dipswitch (diplocation*, dipvalue*)>
\t\t<!ELEMENT diplocation EMPTY>
\t\t<!ELEMENT dipvalue EMPTY>
\t\t<!ELEMENT driver EMPTY>
]>

<mame build="0.251 (mame0251)" debug="no" mameconfig="10">
"""

MAKERS = ["SNK", "Capcom", "Konami", "Nazca", "ADK", "Sega", "Namco", "Taito", "Irem", "Data East &amp; SNK"]
WORDS = ["Metal", "Slug", "King", "Fighters", "Blazing", "Star", "Art", "of", "Fighting", "Samurai", "Shodown",
         "Garou", "Mark", "Wolves", "Last", "Blade", "Pulstar", "Twinkle", "Magician", "Lord", "Turf", "Master"]


def machine(rng, n):
    name = f"g{n:05d}"
    clone = f' cloneof="g{n - 1:05d}" romof="g{n - 1:05d}"' if n % 5 == 4 else ' romof="neogeo"'
    title = " ".join(rng.choice(WORDS) for _ in range(rng.randint(2, 6)))
    out = [f'\t<machine name="{name}" sourcefile="neogeo/neogeo.cpp"{clone}>\n',
           f"\t\t<description>{title} &apos;{90 + n % 10} (NGM-{n:04d})</description>\n",
           f"\t\t<year>{1990 + n % 15}</year>\n",
           f"\t\t<manufacturer>{rng.choice(MAKERS)}</manufacturer>\n"]
    for r in range(rng.randint(8, 20)):
        crc = rng.getrandbits(32)
        sha = "%040x" % rng.getrandbits(160)
        out.append(f'\t\t<rom name="{n:03d}-c{r}.c{r}" size="{1 << rng.randint(17, 23)}" crc="{crc:08x}" '
                   f'sha1="{sha}" region="cslot1:sprites" offset="{r * 2:x}" loadflag="load16_byte"/>\n')
    out.append('\t\t<device_ref name="ng_memcard"/>\n\t\t<device_ref name="ym2610"/>\n')
    out.append('\t\t<chip type="cpu" tag="maincpu" name="Motorola MC68000" clock="12000000"/>\n'
               '\t\t<chip type="cpu" tag="audiocpu" name="Zilog Z80" clock="4000000"/>\n'
               '\t\t<chip type="audio" tag="ymsnd" name="Yamaha YM2610" clock="8000000"/>\n')
    out.append('\t\t<display tag="screen" type="raster" rotate="0" width="320" height="224" refresh="59.185606" '
               'pixclock="6000000" htotal="384" hbend="30" hbstart="350" vtotal="264" vbend="16" vbstart="240"/>\n')
    out.append('\t\t<sound channels="2"/>\n\t\t<input players="2" coins="2">\n'
               '\t\t\t<control type="joy" player="1" buttons="4" ways="8"/>\n'
               '\t\t\t<control type="joy" player="2" buttons="4" ways="8"/>\n\t\t</input>\n')
    for d in range(rng.randint(1, 4)):
        out.append(f'\t\t<dipswitch name="Setting {d}" tag="DIPSW" mask="{1 << d}">\n'
                   f'\t\t\t<diplocation name="DIPSW" number="{d + 1}"/>\n'
                   f'\t\t\t<dipvalue name="Off" value="{1 << d}" default="yes"/>\n'
                   '\t\t\t<dipvalue name="On" value="0"/>\n\t\t</dipswitch>\n')
    out.append('\t\t<driver status="good" emulation="good" savestate="supported"/>\n\t</machine>\n')
    return "".join(out)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    path, size = sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 250
    rng = random.Random(250)
    target = size * 1000 * 1000
    tmp = path + ".part"
    written = 0
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(DTD)
        n = 0
        while written < target:
            text = machine(rng, n)
            f.write(text)
            written += len(text)
            n += 1
        f.write("</mame>\n")
    os.replace(tmp, path)
    print(n)
    return 0


if __name__ == "__main__":
    sys.exit(main())
