#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes the materials from the ASHRAE Handbook's material property tables into added_materials.json.

The figures below are transcribed from the 2021 ASHRAE Handbook - Fundamentals (SI), Chapter 26,
Table 1 (density, conductivity or resistance, specific heat), Table 6 (water vapour permeance at 10, 30,
50, 70 and 90 % RH for a stated thickness; water absorption coefficient) and Table 7 (sorption isotherm in
mass %, capillary saturation "100c", total saturation "100t"); each table names its original reference per
row (Kumaran 2002 = ASHRAE RP-1018; Kumaran 1996 = IEA Annex 24 Final Report Vol. 3; Lewis 1967; Valore
1988; Wilkes 1979). data/README.md says how the figures become the stored functions; this script applies
those rules and nothing else. Entries of the file that do not come from here (material 17) are kept.

    python3 data/sources/ashrae_materials.py data/sources/added_materials.json
"""
import json
import re
import sys

# Still-air vapour permeability the calculation uses, at 23 C and 101325 Pa: 1.968e-7 T^0.81 / p.
DELTA_AIR = 1.968e-7 * 296.15**0.81 / 101325.0  # 1.951e-10 kg/(m s Pa)
PERMEANCE_RH = [0.1, 0.3, 0.5, 0.7, 0.9]

FIRST_NUMBER = 18  # materials 18 and on, in the order of the list
HANDBOOK = "2021 ASHRAE Handbook - Fundamentals (SI), Chapter 26"

# Densities of the solids of the insulations [kg/m3], each with its public source: the pore volume of such a
# material is 1 - density / solid density.
POLYSTYRENE = dict(rho=1050, what="solid polystyrene",
                   source="encyclopedia article \"Polystyrene\" (https://www.fact-archive.com/encyclopedia/"
                          "Polystyrene): density 1050 kg/m3")
POLYURETHANE = dict(rho=1200, what="solid rigid polyurethane",
                    source="MakeItFrom.com, \"Rigid Thermoset Polyurethane (RPU)\" (https://www.makeitfrom.com/"
                           "material-properties/Rigid-Thermoset-Polyurethane-RPU): density 1.2 g/cm3")
GLASS = dict(rho=2500, what="glass",
             source="2021 ASHRAE Handbook - Fundamentals (SI), Chapter 26, Table 1: architectural (soda-lime "
                    "float) glass, 2500 kg/m3")
STONE_WOOL = dict(rho=2800, what="stone (basalt) fibre",
                  source="basalt fibre data sheet of Dost Kimya (http://dostkimya.com/en/product-browser/"
                         "staple-chopped-basalt-fiber/26): density 2600/2800 kg/m3, the upper value taken")
CELLULOSE = dict(rho=1500, what="cellulose",
                 source="Wikipedia, \"Cellulose\" (https://sco.wikipedia.org/wiki/Cellulose, infobox): density "
                        "1.5 g/cm3")

# One row per material. rho: dry density of the measured sample [kg/m3] (Table 6/7 row); t1: the Table 1
# row taken for conductivity and heat capacity (k [W/(m K)] or R [m2 K/W] for thickness t1_mm, cp
# [kJ/(kg K)]) and its reference; t6: thickness [mm], permeances [ng/(Pa s m2)] at 10..90 % RH (None where
# the table has none), A [kg/(m2 s^0.5)], reference; t7: sorption points (mass %, RH %), "c" capillary and
# "t" total saturation [mass %] where given, reference.
MATERIALS = [
    dict(id="ashrae-cement-board", name="Cement board 1130 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#B8B4A8", rho=1130,
         t1=dict(row="Cement board, 1150 kg/m3", k=0.25, cp=0.84, ref="Kumaran (2002)"),
         t6=dict(row="Cement board, 1130 kg/m3", mm=12.5, perm=[600, 600, 740, 980, 1290], A=0.013,
                 ref="Kumaran (2002)"),
         t7=dict(row="Cement board, 13 mm, 1130 kg/m3",
                 desorption=[(18, 99.27), (28, 99.93)], points=[(1, 43), (1.9, 70), (3.4, 81), (6.1, 93)],
                 t=42.7, ref="Kumaran (2002)")),
    dict(id="ashrae-fibre-cement-board", name="Fibre cement board 1380 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#A9A9A0", rho=1380,
         t1=dict(row="Fiber/cement board, 1400 kg/m3", k=0.25, cp=0.84, ref="Kumaran (2002)"),
         t6=dict(row="Fiber cement board, 1380 kg/m3", mm=8, perm=[26, 73, 200, 590, 1850], A=0.025,
                 ref="Kumaran (2002)"),
         t7=dict(row="Fiber cement board, 8 mm, 1380 kg/m3",
                 desorption=[(31.3, 95.32), (32.5, 99.49), (33.9, 99.93)], points=[(4, 50.6), (5.8, 70.4), (16.8, 89.9)],
                 t=34.7, ref="Kumaran (2002)"),
         doubts=["The text copy of Table 7 used runs the desorption points 31.3 % at 95.32 % and 32.5 % at "
                 "99.49 % RH together (\"31.3_95.3232.5_99.49\"); no other reading keeps the moisture content "
                 "within the total saturation and rising with RH."]),
    dict(id="ashrae-gypsum-wall-board", name="Gypsum wall board 625 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#EDEBE4", rho=625,
         t1=dict(row="Gypsum or plaster board, 640 kg/m3", k=0.16, cp=1.15, ref="Kumaran (2002)"),
         t6=dict(row="Gypsum wall board, 625 kg/m3", mm=12.5, perm=[2340, 2720, 3190, 3760, 4470], A=0.0019,
                 ref="Kumaran (2002)"),
         t7=dict(row="Gypsum wall board, 13 mm, 625 kg/m3",
                 points=[(0.4, 50.5), (0.65, 70.5), (1.8, 90.8), (4.2, 94)], c=68.9, t=113,
                 ref="Kumaran (2002)")),
    dict(id="ashrae-hardboard-siding", name="Hardboard siding 740 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#8B5A2B", rho=740,
         t1=dict(row="Hardboard, medium density, 800 kg/m3", k=0.105, cp=1.30, ref="Lewis (1967)"),
         t6=dict(row="Hardboard siding, 740 kg/m3", mm=10.8, perm=[360, 400, 430, 470, 520], A=0.00072,
                 ref="Kumaran (2002)"),
         t7=dict(row="Hardboard siding, 11 mm, 740 kg/m3", points=[(4.7, 50.3), (6.9, 69.6), (13.1, 91.3)],
                 t=90, ref="Kumaran (2002)"),
         doubts=["Conductivity and heat capacity are Table 1's medium-density hardboard (800 kg/m3, Lewis "
                 "1967), not a measurement of this board."]),
    dict(id="ashrae-osb-9mm", name="OSB 660 kg/m³, 9.5 mm (ASHRAE/Kumaran 2002)",
         category="boards", colour="#C8A165", rho=660,
         t1=dict(row="Oriented strand board (OSB), 9 to 11 mm, 650 kg/m3", R=0.11, mm=9.9, cp=1.88,
                 ref="Kumaran (2002)"),
         t6=dict(row="Oriented strand board (OSB), 660 kg/m3", mm=9.9, perm=[0.65, 18, 49, 140, 390],
                 A=0.0016, ref="Kumaran (2002)"),
         t7=dict(row="Oriented strand board (OSB), 9.5 mm, 660 kg/m3",
                 desorption=[(39.3, 99.3), (60.6, 99.8)],
                 points=[(4.6, 48.9), (7.6, 69.1), (14.7, 88.6)], c=126, ref="Kumaran (2002)")),
    dict(id="ashrae-osb-12mm", name="OSB 650 kg/m³, 12.7 mm (ASHRAE/Kumaran 2002)",
         category="boards", colour="#BF9455", rho=650,
         t1=dict(row="Oriented strand board (OSB), 12.7 mm, 650 kg/m3", R=0.12, mm=12.7, cp=1.88,
                 ref="Kumaran (2002)"),
         t6=dict(row="Oriented strand board (OSB), 650 kg/m3, 12.3 mm", mm=12.3,
                 perm=[3.6, 28, 73, 140, 220], A=0.0016, ref="Kumaran (2002)"),
         t7=dict(row="Oriented strand board (OSB), 12.7 mm, 650 kg/m3",
                 desorption=[(42, 99.3)],
                 points=[(4.6, 48.9), (7.8, 69.1), (14.8, 88.6)], t=124, ref="Kumaran (2002)")),
    dict(id="ashrae-plywood-douglas-fir-470", name="Plywood, Douglas fir 470 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#D2A86E", rho=470,
         t1=dict(row="Plywood (douglas fir), 12.7 mm, 460 kg/m3", R=0.14, mm=12.7, cp=1.88,
                 ref="Kumaran (2002)"),
         t6=dict(row="Plywood, Douglas fir, 470 kg/m3", mm=12, perm=[16, 49, 120, 270, 540], A=0.0042,
                 ref="Kumaran (2002)"),
         t7=dict(row="Plywood, 13 mm",
                 desorption=[(70, 99.3)], points=[(7, 48.9), (9.2, 69.1), (15.8, 88.6)], t=170,
                 ref="Kumaran (2002)"),
         doubts=["Table 7 gives the plywoods by thickness only (13, 16 and 19 mm); this one is taken as the "
                 "12 mm Douglas fir board of Table 6, whose density converts its mass ratios."]),
    dict(id="ashrae-plywood-douglas-fir-550", name="Plywood, Douglas fir 550 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#CDA066", rho=550,
         t1=dict(row="Plywood (douglas fir), 15.9 mm, 540 kg/m3", R=0.15, mm=15.9, cp=1.88,
                 ref="Kumaran (2002)"),
         t6=dict(row="Plywood, Douglas fir, 550 kg/m3", mm=15, perm=[10, 27, 73, 190, 530], A=0.0031,
                 ref="Kumaran (2002)"),
         t7=dict(row="Plywood, 16 mm",
                 desorption=[(47, 99.3)], points=[(6.8, 48.9), (9.6, 69.1), (16.8, 88.6)], t=140,
                 ref="Kumaran (2002)"),
         doubts=["Table 7 gives the plywoods by thickness only (13, 16 and 19 mm); this one is taken as the "
                 "15 mm Douglas fir board of Table 6, whose density converts its mass ratios."]),
    dict(id="ashrae-plywood-softwood-445", name="Plywood, Canadian softwood 445 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#D8B27A", rho=445,
         t1=dict(row="Plywood/wood panels, 19.0 mm, 450 kg/m3", R=0.19, mm=19.0, cp=1.88,
                 ref="Kumaran (2002)"),
         t6=dict(row="Plywood, Canadian softwood, 445 kg/m3", mm=17.8, perm=[3.3, 32, 130, 340, 750],
                 A=0.0037, ref="Kumaran (2002)"),
         t7=dict(row="Plywood, 19 mm",
                 desorption=[(66, 99.3), (99, 99.8)], points=[(6.7, 48.9), (10.1, 69.1), (17.6, 88.6)], t=190,
                 ref="Kumaran (2002)"),
         doubts=["Table 7 gives the plywoods by thickness only (13, 16 and 19 mm); this one is taken as the "
                 "17.8 mm Canadian softwood board of Table 6, whose density converts its mass ratios."]),
    dict(id="ashrae-wood-fibre-board", name="Wood fibre board 320 kg/m³ (ASHRAE/Kumaran 2002)",
         category="boards", colour="#A67B4B", rho=320,
         t1=dict(row="Vegetable fiber board, sheathing, intermediate density, 12.7 mm, 350 kg/m3", R=0.19,
                 mm=12.7, cp=1.30, ref="Lewis (1967)"),
         t6=dict(row="Wood fiber board, 320 kg/m3", mm=11.8, perm=[1050, 1150, 1270, 1390, 1530], A=0.00094,
                 ref="Kumaran (2002)"),
         t7=dict(row="Wood fiber board, 11 mm, 320 kg/m3",
                 desorption=[(230, 99.71), (230, 99.85), (230, 99.93)], points=[(4.6, 50.6), (7.4, 70.5), (15.8, 91.1)],
                 t=304, ref="Kumaran (2002)"),
         doubts=["The text copy of Table 7 gives this board's value at 100 % RH, 304 %, without its mark "
                 "(capillary or total saturation); read either way, the rules here give the same free "
                 "saturation. Conductivity and heat capacity are Table 1's intermediate-density fibre board "
                 "sheathing (350 kg/m3, Lewis 1967), not a measurement of this board."]),
    dict(id="ashrae-aerated-concrete", name="Aerated concrete 460 kg/m³ (ASHRAE/Kumaran 2002)",
         category="concrete", colour="#E4E2DA", rho=460,
         t1=dict(row="Aerated concrete (oven-dried), 430 to 800 kg/m3", k=0.20, cp=0.84, ref="Kumaran (1996)"),
         t6=dict(row="Aerated concrete, 460 kg/m3", mm=20.3, perm=[550, 780, 1130, 1640, 2460], A=0.036,
                 ref="Kumaran (2002)"),
         t7=dict(row="Aerated concrete, 460 kg/m3",
                 desorption=[(34, 97.81), (72, 99.85), (92, 99.99)], points=[(1.1, 50.6), (2.1, 71.5), (5, 88.1)], c=83, t=172,
                 ref="Kumaran (2002)")),
    dict(id="ashrae-cement-mortar", name="Cement mortar 1600 kg/m³ (ASHRAE/Kumaran 2002)",
         category="plasters/renders", colour="#B5B1A6", rho=1600,
         t1=dict(row="Cement/lime, mortar, and stucco, 1600 kg/m3", k=0.97, ref="Valore (1988)",
                 cp=0.84, cp_row="Cement plaster, sand aggregate (historical value, no reference)"),
         t6=dict(row="Cement mortar, 1600 kg/m3", mm=13, perm=[1050, 1270, 1550, 1880, 2320], A=0.02,
                 ref="Kumaran (2002)"),
         t7=dict(row="Cement mortar, 1600 kg/m3",
                 desorption=[(17, 98.9), (22, 99.63), (25, 99.93)], points=[(0.42, 49.9), (2.3, 70.1), (5.3, 89.9)], t=26,
                 ref="Kumaran (2002)")),
    dict(id="ashrae-clay-brick", name="Clay brick 1980 kg/m³ (ASHRAE/Kumaran 2002)",
         category="bricks", colour="#B5562F", rho=1980,
         t1=dict(row="Brick, fired clay, 1920 kg/m3", k=0.98, k_range="0.81 to 0.98", cp=0.80,
                 ref="Valore (1988)"),
         t6=dict(row="Clay brick, 1980 kg/m3", mm=12.4, perm=[330, 360, 380, 410, 440], A=0.17,
                 ref="Kumaran (2002)"),
         t7=dict(row="Clay brick, 100 x 100 x 200 mm, 1980 kg/m3",
                 desorption=[(4.5, 98.9), (6, 99.63), (8.2, 99.71), (9.1, 99.93)],
                 points=[(0.08, 50), (0.12, 69.1), (0.1, 91.2)], t=9.9, ref="Kumaran (2002)"),
         doubts=["Conductivity and heat capacity are Table 1's fired clay brick of 1920 kg/m3 (Valore "
                 "1988), the upper end of its range."]),
    dict(id="ashrae-limestone", name="Limestone 2500 kg/m³ (ASHRAE/Kumaran 2002)",
         category="stone", colour="#D9D2BC", rho=2500,
         t1=dict(row="Limestone, 2600 kg/m3", k=0.93, cp=0.84, ref="Kumaran (2002)"),
         t6=dict(row="Limestone, 2500 kg/m3", mm=25, perm=[None, 10, 10, 10, 11], A=0.00033,
                 ref="Kumaran (2002)"),
         t7=dict(row="Limestone, 2500 kg/m3",
                 desorption=[(0.21, 95.3), (0.5, 98.9), (0.6, 99.27), (1.3, 99.93)], points=[(0, 50), (0, 70), (0.1, 88.5)], t=1.8,
                 ref="Kumaran (2002)"),
         doubts=["Table 1 gives limestone of 2400 kg/m3 (0.57 W/(m K)) and 2600 kg/m3 (0.93 W/(m K)), both "
                 "Kumaran (2002); the measured stone of 2500 kg/m3 lies between them, and the higher "
                 "conductivity is taken."]),
    dict(id="ashrae-portland-stucco", name="Portland stucco 1985 kg/m³ (ASHRAE/Kumaran 2002)",
         category="plasters/renders", colour="#D8D0C0", rho=1985,
         t1=dict(row="Cement/lime, mortar, and stucco, 1920 kg/m3", k=1.40, ref="Valore (1988)",
                 cp=0.84, cp_row="Cement plaster, sand aggregate (historical value, no reference)"),
         t6=dict(row="Portland stucco mix, 1985 kg/m3", mm=14, perm=[58, 82, 120, 160, 230], A=0.012,
                 ref="Kumaran (2002)"),
         t7=dict(row="Portland stucco mix, 1985 kg/m3",
                 desorption=[(10.3, 95.29), (11.6, 98.9), (11.7, 99.93)], points=[(3, 50), (3.7, 70.3), (5.8, 89.9)], t=12,
                 ref="Kumaran (2002)")),
    dict(id="ashrae-eastern-white-cedar", name="Eastern white cedar 360 kg/m³ (ASHRAE/Kumaran 2002)",
         category="wood", colour="#C9A77C", rho=360,
         t1=dict(row="Eastern white cedar, 360 kg/m3", k=0.10, ref="Kumaran (2002)",
                 cp=1.63, cp_row="Softwoods (Wilkes 1979)"),
         t6=dict(row="Eastern white cedar, 360 kg/m3 (transverse)", mm=19, perm=[0.66, 4.1, 26, 160, 1100],
                 A=0.0016, ref="Kumaran (2002)"),
         t7=dict(row="Eastern white cedar, 25 mm, 360 kg/m3",
                 desorption=[(85, 98.9), (118, 99.63), (176, 99.92)], points=[(3.4, 49.8), (7.6, 70), (12.8, 88.5)],
                 t=228, ref="Kumaran (2002)")),
    dict(id="ashrae-western-red-cedar", name="Western red cedar 350 kg/m³ (ASHRAE/Kumaran 2002)",
         category="wood", colour="#A0522D", rho=350,
         t1=dict(row="Western red cedar, 350 kg/m3", k=0.09, ref="Kumaran (2002)",
                 cp=1.63, cp_row="Softwoods (Wilkes 1979)"),
         t6=dict(row="Western red cedar, 350 kg/m3 (transverse)", mm=18, perm=[5.9, 13, 27, 59, 130],
                 A=0.0010, ref="Kumaran (2002)"),
         t7=dict(row="Western red cedar, 25 mm, 350 kg/m3",
                 desorption=[(113, 99.78)], points=[(3.4, 49.8), (6, 70), (9.6, 88.5)],
                 t=228, ref="Kumaran (2002)")),
    dict(id="ashrae-eastern-white-pine", name="Eastern white pine 460 kg/m³ (ASHRAE/Kumaran 2002)",
         category="wood", colour="#E3C58F", rho=460,
         t1=dict(row="Eastern white pine, 400 kg/m3", k=0.10, ref="Kumaran (2002)",
                 cp=1.63, cp_row="Softwoods (Wilkes 1979)"),
         t6=dict(row="Eastern white pine, 460 kg/m3 (transverse)", mm=19, perm=[2.5, 9.4, 35, 140, 540],
                 A=0.0066, ref="Kumaran (2002)"),
         t7=dict(row="Eastern white pine, 25 mm, 460 kg/m3",
                 desorption=[(84, 99.78)], points=[(3.2, 49.8), (7.6, 70), (12, 88.5)],
                 t=192, ref="Kumaran (2002)"),
         doubts=["Table 1 gives eastern white pine at 400 kg/m3, Tables 6 and 7 at 460 kg/m3; the density "
                 "here is that of the moisture measurements, the conductivity that of Table 1."]),
    dict(id="ashrae-southern-yellow-pine", name="Southern yellow pine 500 kg/m³ (ASHRAE/Kumaran 2002)",
         category="wood", colour="#D9A95B", rho=500,
         t1=dict(row="Southern yellow pine, 500 kg/m3", k=0.13, ref="Kumaran (2002)",
                 cp=1.63, cp_row="Softwoods (Wilkes 1979)"),
         t6=dict(row="Southern yellow pine, 500 kg/m3 (transverse)", mm=19.5, perm=[6.2, 21, 70, 240, 870],
                 A=0.0014, ref="Kumaran (2002)"),
         t7=dict(row="Southern yellow pine, 25 mm, 500 kg/m3",
                 desorption=[(57, 99.78)], points=[(3.6, 49.8), (8.1, 70), (15.2, 88.5)],
                 t=158, ref="Kumaran (2002)")),
    dict(id="ashrae-spruce", name="Spruce 400 kg/m³ (ASHRAE/Kumaran 2002)",
         category="wood", colour="#E8D2A6", rho=400,
         t1=dict(row="Spruce, 400 kg/m3", k=0.09, ref="Kumaran (2002)",
                 cp=1.63, cp_row="Softwoods (Wilkes 1979)"),
         t6=dict(row="Spruce, 400 kg/m3 (transverse)", mm=19.5, perm=[19, 55, 160, 480, 1510], A=0.0020,
                 ref="Kumaran (2002)"),
         t7=dict(row="Spruce (transverse)",
                 desorption=[(148, 95.96), (187, 99.78)], points=[(4.1, 49.8), (9.2, 70), (16.7, 88.5)], t=228,
                 ref="Kumaran (2002)"),
         doubts=["Table 7 gives no density for its spruce; the mass ratios are converted with the 400 kg/m3 "
                 "of the transverse spruce of Tables 1 and 6."]),

    # The insulations: Table 7 gives no saturation for them and Table 6 (except for cellulose) no water
    # absorption coefficient. Their pore volume comes from the density of the material and that of its solid
    # (`solid`: density [kg/m3], what it is, and the public source of the figure); they are stored without
    # liquid transport.
    dict(id="ashrae-eps", name="Expanded polystyrene 14.8 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#F4F4F0", rho=14.8,
         t1=dict(row="Expanded polystyrene, molded beads, 16 to 24 kg/m3", k=0.037, k_range="0.035 to 0.037",
                 ref="Independent test reports (2008)",
                 cp=1.5, cp_row="Expanded polystyrene, molded beads (Kumaran 1996)"),
         t6=dict(row="Polystyrene, expanded, 14.8 kg/m3", mm=24.3, perm=[120, 140, 160, 190, 230], A=None,
                 ref="Kumaran (2002)"),
         t7=dict(row="Polystyrene, expanded, 14.8 kg/m3", points=[(0.4, 50.4), (0.3, 68.3), (0.2, 88.3)],
                 ref="Kumaran (2002)"),
         solid=POLYSTYRENE,
         doubts=["Table 1's nearest row of moulded expanded polystyrene is 16 to 24 kg/m3 (0.035 to 0.037 "
                 "W/(m K)); the measured board of 14.8 kg/m3 lies below it, and the upper conductivity is "
                 "taken. The sorption points fall with RH (0.4, 0.3 and 0.2 % at 50.4, 68.3 and 88.3 %): "
                 "the uptake is at the limit of the measurement."]),
    dict(id="ashrae-xps", name="Extruded polystyrene 28.6 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#9DC3E6", rho=28.6,
         t1=dict(row="Extruded polystyrene, smooth skin, aged per CAN/ULC S770-2003, 22 to 58 kg/m3",
                 k=0.029, k_range="0.026 to 0.029", ref="Four manufacturers (2011)",
                 cp=1.5, cp_row="Extruded polystyrene, smooth skin (Kumaran 1996)"),
         t6=dict(row="Polystyrene, extruded, 28.6 kg/m3", mm=25.4, perm=[48, 48, 48, 48, 48], A=None,
                 ref="Kumaran (2002)"),
         t7=dict(row="Polystyrene, extruded, 28.6 kg/m3", points=[(0.6, 50.4), (0.5, 68.3), (0.4, 88.3)],
                 ref="Kumaran (2002)"),
         solid=POLYSTYRENE,
         doubts=["The sorption points fall with RH (0.6, 0.5 and 0.4 % at 50.4, 68.3 and 88.3 %): the "
                 "uptake is at the limit of the measurement."]),
    dict(id="ashrae-glass-fibre-batt", name="Glass fibre batt 11.5 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#F2D16B", rho=11.5,
         t1=dict(row="Glass-fiber batts, 9.8 to 12 kg/m3", k=0.043, k_range="0.040 to 0.043",
                 ref="Four manufacturers (2011)", cp=0.8, cp_row="Glass-fiber batts (Kumaran 2002)"),
         t6=dict(row="Glass fiber batt, 11.5 kg/m3", mm=88, perm=[1960, 1960, 1960, 1960, 1960], A=None,
                 ref="Kumaran (2002)"),
         t7=dict(row="Glass fiber batt, 11.5 kg/m3", points=[(0.21, 50.6), (0.34, 71.5), (0.75, 88.1)],
                 ref="Kumaran (2002)"),
         solid=GLASS),
    dict(id="ashrae-mineral-fibre", name="Mineral fibre insulation 40 kg/m³ (ASHRAE/Kumaran 1996)",
         category="insulation", colour="#C9B458", rho=40,
         t1=dict(row="Mineral wool, felted, 16 to 48 kg/m3", k=0.040, ref="CIBSE (2006), NIST (2000)",
                 cp=0.8, cp_row="Rock and slag wool batts (Kumaran 1996)"),
         t6=dict(row="Mineral fiber insulation, 148 to 172 kg/m3", mm=25, perm=[5080, 5080, 5080, 5080, 5080],
                 A=None, ref="Kumaran (1996)"),
         t7=dict(row="Mineral fiber, 40 kg/m3",
                 desorption=[(1.1, 94.7), (1.6, 97.8)],
                 points=[(0.5, 20.1), (0.55, 45.4), (0.59, 65), (0.7, 85.2), (0.76, 94.5), (0.8, 97.5)],
                 ref="Kumaran (1996)"),
         solid=STONE_WOOL,
         doubts=["Table 6 gives the permeance of a denser mineral fibre board (148 to 172 kg/m3, Kumaran "
                 "1996), not of the 40 kg/m3 material of Table 7; a lighter fibre mat is, if anything, more "
                 "open to vapour. The tables do not say whether the fibre is stone or glass; the pore volume "
                 "is that of stone wool fibre, within 0.1 % of what glass fibre gives."]),
    dict(id="ashrae-spray-pu-closed", name="Sprayed polyurethane foam 39 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#E8C872", rho=39,
         t1=dict(row="Polyurethane foam, spray-applied, medium density, closed cell, aged 180 days, 30 to 51 "
                     "kg/m3", k=0.029, k_range="0.020 to 0.029", ref="Five manufacturers (2011)",
                 cp=1.5, cp_row="Polyurethane foam, spray-applied (Kumaran 2002)"),
         t6=dict(row="Polyurethane, sprayed foam, 39.0 kg/m3", mm=25, perm=[94, 100, 110, 120, 130], A=None,
                 ref="Kumaran (2002)"),
         t7=dict(row="Polyurethane, sprayed foam, 39 kg/m3", points=[(1.3, 50.4), (1.7, 68.3), (2, 88.4)],
                 ref="Kumaran (2002)"),
         solid=POLYURETHANE),
    dict(id="ashrae-spray-pu-open", name="Sprayed polyurethane foam 6.5 to 8.5 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#F5E3A8", rho=7.5,
         t1=dict(row="Polyurethane foam, spray-applied, low density, open cell, 7.2 to 10 kg/m3", k=0.042,
                 k_range="0.037 to 0.042", ref="Three manufacturers (2011)",
                 cp=1.5, cp_row="Polyurethane foam, spray-applied (Kumaran 2002)"),
         t6=dict(row="Polyurethane, sprayed foam, 6.5 to 8.5 kg/m3", mm=25,
                 perm=[3500, 3500, 3500, 3500, 3500], A=None, ref="Kumaran (2002)"),
         t7=dict(row="Polyurethane, sprayed foam, 6.5 to 8.5 kg/m3", points=[(0.5, 50.4), (1, 70.2), (1.6, 90.3)],
                 ref="Kumaran (2002)"),
         solid=POLYURETHANE,
         doubts=["The tables give this foam's density as 6.5 to 8.5 kg/m3; the middle of that range, 7.5 "
                 "kg/m3, is the density here and converts the mass ratios."]),
    dict(id="ashrae-polyisocyanurate", name="Polyisocyanurate 26.5 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#E0B94F", rho=26.5,
         t1=dict(row="Polyisocyanurate, unfaced, aged per CAN/ULC S770-2003, 26 to 37 kg/m3", k=0.025,
                 k_range="0.023 to 0.025", ref="Seven manufacturers (2011)",
                 cp=1.5, cp_row="Polyisocyanurate (Kumaran 1996)"),
         t6=dict(row="Polyisocyanurate insulation, 26.5 kg/m3", mm=25, perm=[160, 180, 210, 230, 260], A=None,
                 ref="Kumaran (2002)"),
         t7=dict(row="Polyisocyanurate, 26.5 kg/m3", points=[(1.3, 50.4), (1.7, 68.3), (2.1, 88.3)],
                 ref="Kumaran (2002)"),
         solid=POLYURETHANE,
         doubts=["Polyisocyanurate is a polyurethane-type foam; its solid is taken with the density of rigid "
                 "polyurethane."]),
    dict(id="ashrae-cellulose", name="Cellulose insulation, dry-blown 30 kg/m³ (ASHRAE/Kumaran 2002)",
         category="insulation", colour="#B8A88A", rho=30,
         t1=dict(row="Cellulose fiber, loose fill, attic application > 100 mm, 19 to 26 kg/m3", k=0.040,
                 k_range="0.039 to 0.040", ref="Four manufacturers (2011)",
                 cp=1.4, cp_row="Cellulose fiber, loose fill (NIST 2000, Kumaran 1996)"),
         t6=dict(row="Cellulose, dry blown, 30 kg/m3", mm=64.5, perm=[1740, 2170, 2420, 2600, 2760], A=None,
                 A_given=0.10, ref="Kumaran (2002)"),
         t7=dict(row="Cellulose, dry-blown, 30 kg/m3", points=[(6.1, 50.5), (9.6, 71.5), (24, 88.1)],
                 ref="Kumaran (2002)"),
         solid=CELLULOSE,
         doubts=["Table 1's loose-fill cellulose rows (19 to 26 kg/m3 and 56 kg/m3, both 0.039 to 0.040 W/(m "
                 "K)) bracket the measured 30 kg/m3; the upper conductivity is taken. The fibre holds fire "
                 "retardant salts besides cellulose; the pore volume is that of pure cellulose fibre."]),
]


def round_to(value, digits):
    return float(f"{value:.{digits}g}")


def round_water(value):
    """A water content [kg/m3] to 0.01 kg/m3, and to 3 significant digits where it is smaller than 1."""
    if 0.0 < abs(value) < 1.0:
        return round_to(value, 3)
    return round(value, 2)


# Above this RH only the desorption branch was measured (the over-hygroscopic range).
OVER_HYGROSCOPIC_RH = 95.0


def storage_points(m, wf):
    """(RH, w) of the storage function between (0, 0) and (1, wf), and notes on what was left out."""
    rho = m["rho"]
    t7 = m["t7"]
    notes = []
    points = []
    for mass_pct, rh_pct in t7["points"]:
        w = round_water(mass_pct / 100.0 * rho)
        if w <= 0.0:
            notes.append(f"the sorption point {mass_pct:g} % at {rh_pct:g} % RH (no uptake measured) is left out")
            continue
        # The isotherm cannot fall: a point above a later point at higher RH is left out.
        while points and points[-1][1] >= w:
            dropped = points.pop()
            notes.append(f"the sorption point at {dropped[0] * 100:g} % RH ({dropped[1]:g} kg/m3) lies above the "
                         f"one at {rh_pct:g} % RH and is left out")
        points.append((round(rh_pct / 100.0, 6), w))
    sorption_end = points[-1][0]
    taken = []
    for mass_pct, rh_pct in t7.get("desorption", []):
        w = round_water(mass_pct / 100.0 * rho)
        if rh_pct <= OVER_HYGROSCOPIC_RH or rh_pct / 100.0 <= points[-1][0]:
            continue
        if w >= wf:
            notes.append(f"the desorption point {mass_pct:g} % at {rh_pct:g} % RH lies at or above the free "
                         "saturation and is left out")
            continue
        if w <= points[-1][1]:
            notes.append(f"the desorption point {mass_pct:g} % at {rh_pct:g} % RH does not rise above the "
                         "previous point and is left out")
            continue
        points.append((round(rh_pct / 100.0, 6), w))
        taken.append(f"{mass_pct:g} % at {rh_pct:g} %")
    return points, sorption_end, taken, notes


def build(m, nr):
    rho = m["rho"]
    t1, t6, t7 = m["t1"], m["t6"], m["t7"]
    total = t7.get("t")
    capillary = t7.get("c")
    solid = m.get("solid")
    if solid is not None:
        # No saturation measured: the pore volume from the solid's density; full pores are the upper bound
        # of the free saturation, as the total saturation is for the materials that have one.
        porosity = round_to(1.0 - rho / solid["rho"], 4)
        wf = round(porosity * 1000.0, 2)
    else:
        wf = round((capillary if capillary is not None else total) / 100.0 * rho, 2)
        if total is not None:
            porosity = round_to(total / 100.0 * rho / 1000.0, 4)
        else:
            porosity = round_to(wf / 1000.0, 4)
    measured, sorption_end, desorption_taken, left_out = storage_points(m, wf)
    storage = [(0.0, 0.0)] + measured + [(1.0, wf)]
    # w80: linear between the storage points on either side of 80 % RH.
    for (x0, y0), (x1, y1) in zip(storage, storage[1:]):
        if x0 <= 0.8 <= x1:
            w80 = round_water(y0 + (y1 - y0) * (0.8 - x0) / (x1 - x0))
            w80_between = (x0, x1)
            break
    if "k" in t1:
        k = t1["k"]
        k_note = f"{t1['k']} W/(m K)"
    else:
        k = round_to(t1["mm"] / 1000.0 / t1["R"], 3)
        k_note = f"thermal resistance {t1['R']} m2 K/W for {t1['mm']} mm, so {k} W/(m K)"
    mu_points = []
    for rh, permeance in zip(PERMEANCE_RH, t6["perm"]):
        if permeance is None:
            continue
        delta = permeance * 1e-12 * t6["mm"] / 1000.0
        mu_points.append((rh, round_to(DELTA_AIR / delta, 4)))
    mu_dry = mu_points[0][1]

    perm_text = ", ".join("-" if p is None else f"{p:g}" for p in t6["perm"])
    sorption_text = ", ".join(f"{a:g} % at {b:g} %" for a, b in t7["points"])
    desorption_text = ", ".join(f"{a:g} % at {b:g} %" for a, b in t7.get("desorption", [])
                                if b > OVER_HYGROSCOPIC_RH)
    saturation_parts = []
    if capillary is not None:
        saturation_parts.append(f"capillary saturation {capillary:g} %")
    if total is not None:
        saturation_parts.append(f"total saturation {total:g} %")
    if not saturation_parts:
        saturation_parts.append("no saturation")
    if t6["A"] is not None:
        absorption_text = f"water absorption coefficient {t6['A']:g} kg/(m2 s^0.5)"
    elif "A_given" in t6:
        absorption_text = f"water absorption coefficient {t6['A_given']:g} kg/(m2 s^0.5) (not used, see below)"
    else:
        absorption_text = "no water absorption coefficient"
    cp_source = t1.get("cp_row", t1["row"])
    source = (
        f"{HANDBOOK}. Table 1 ({t1['row']}, {t1['ref']}): conductivity {k_note}"
        + (f" (Table 1 range {t1['k_range']} W/(m K))" if "k_range" in t1 else "")
        + f"; specific heat {t1['cp']:g} kJ/(kg K)"
        + ("" if cp_source == t1["row"] else f" (Table 1, {cp_source})")
        + f". Table 6 ({t6['row']}, {t6['ref']}): water vapour permeance of {t6['mm']:g} mm at 10, 30, 50, 70, "
        f"90 % RH {perm_text} ng/(Pa s m2); {absorption_text}. "
        f"Table 7 ({t7['row']}, {t7['ref']}): sorption {sorption_text} RH (mass %); "
        + (f"desorption above 95 % RH {desorption_text} RH; " if desorption_text else "")
        + " and ".join(saturation_parts) + "."
    )
    notes = [
        f"Water contents are the source's mass ratios times the dry density {rho:g} kg/m3.",
        "The storage function is the sorption branch with (0, 0) put first and the free saturation at RH 1 "
        "put last"
        + (f"; above RH {sorption_end:g} it takes the desorption points above 95 % RH, where only desorption "
           f"was measured ({'; '.join(desorption_taken)} RH)" if desorption_taken else "")
        + f"; between the last measured point (RH {measured[-1][0]:g}) and RH 1 it is a straight line, not a "
        "measurement"
        + ("; " + "; ".join(left_out) if left_out else "") + ".",
    ]
    if solid is not None:
        notes.append(f"Free saturation: the source gives no saturation; the pore volume is 1 - {rho:g} / "
                     f"{solid['rho']:g} = {porosity:g} m3/m3 from the density of {solid['what']}, "
                     f"{solid['rho']:g} kg/m3 ({solid['source']}), and the free saturation that volume full of "
                     f"water, {wf:g} kg/m3: an upper bound, as the total saturation is for materials that have "
                     "one.")
    elif capillary is not None:
        notes.append(f"Free saturation: the capillary saturation {capillary:g} % ({wf:g} kg/m3)"
                     + (f"; porosity from the total saturation {total:g} %." if total is not None else
                        "; no total saturation is given, so the porosity is the free saturation's water "
                        "volume, the least pore volume the measurement allows."))
    else:
        notes.append(f"Free saturation: the source gives only the total saturation {total:g} % "
                     f"({wf:g} kg/m3), taken as the free saturation (an upper bound) and as the pore volume.")
    notes += [
        f"w80 is interpolated linearly between the storage points at RH {w80_between[0]:g} and "
        f"{w80_between[1]:g}.",
        "The diffusion resistance factors are the calculation's still-air permeability at 23 C "
        "(1.968e-7 T^0.81 / p = 1.951e-10 kg/(m s Pa) at 101325 Pa) divided by the permeability, permeance "
        f"times the {t6['mm']:g} mm thickness, at each RH; the value at the lowest RH is also the dry value.",
        "Conductivity does not change with water content here (one point): the source gives none.",
    ]
    if t6["A"] is not None:
        notes.append("The liquid transport functions (suction and redistribution) are generated by the material "
                     "record from the water absorption coefficient, w80 and the free saturation (generation "
                     "switched on); they are not measurements.")
    else:
        notes.append("Treated as not capillary active: no water absorption coefficient and no liquid transport "
                     "(suction and redistribution are left empty); water moves through it as vapour only."
                     + (f" Table 6 gives a water absorption coefficient of {t6['A_given']:g} kg/(m2 s^0.5) for "
                        "this loose fill, but without a measured free saturation the liquid transport cannot be "
                        "generated from it soundly (the pore volume is only an upper bound), so it is not used."
                        if "A_given" in t6 else ""))
    doubts = list(m.get("doubts", []))
    return {
        "material_nr": nr,
        "id": m["id"],
        "name": m["name"],
        "category": m["category"],
        "colour_hex_rgb": m["colour"],
        "colour_int_bgr": int(m["colour"][5:7], 16) << 16 | int(m["colour"][3:5], 16) << 8
        | int(m["colour"][1:3], 16),
        "source": source,
        "licence": "Published measurements of a handbook's tables, used as facts with the source named.",
        "benchmark": None,
        "bulk_density_kg_m3": rho,
        "porosity_m3_m3": porosity,
        "specific_heat_capacity_dry_J_kgK": round(t1["cp"] * 1000.0, 1),
        "thermal_conductivity_dry_10C_W_mK": k,
        "vapour_diffusion_resistance_factor_dry": mu_dry,
        "reference_water_content_w80_kg_m3": w80,
        "free_water_saturation_kg_m3": wf,
        "water_absorption_coefficient_kg_m2s05": t6["A"],
        "thermal_conductivity_supplement_moisture_pct_per_mass_pct": None,
        "thermal_conductivity_supplement_temperature_W_mK2": 0,
        "thermal_conductivity_design_W_mK": None,
        "drying_factor": None,
        "typical_built_in_moisture_kg_m3": None,
        "generated_functions": [2, 3] if t6["A"] is not None else [],
        "functions": [
            {"function": 1, "x_unit": "RH [-]", "y_unit": "water content [kg/m3]",
             "x": [p[0] for p in storage], "y": [p[1] for p in storage]},
            {"function": 4, "x_unit": "water content [kg/m3]", "y_unit": "thermal conductivity [W/(m K)]",
             "x": [0], "y": [k]},
            {"function": 5, "x_unit": "RH [-]", "y_unit": "vapour diffusion resistance factor [-]",
             "x": [p[0] for p in mu_points], "y": [p[1] for p in mu_points]},
        ],
        "info_notes": notes,
        "doubts": doubts + [
            "Table 1's conductivities are design values at a mean temperature of 24 C (woods at 12 % "
            "moisture content), taken here for the dry material at 10 C."],
    }


def main(path):
    with open(path, encoding="utf-8") as f:
        materials = json.load(f)
    kept = [m for m in materials if not m["id"].startswith("ashrae-")]
    materials = kept + [build(m, FIRST_NUMBER + i) for i, m in enumerate(MATERIALS)]
    with open(path, "w", encoding="utf-8") as f:
        text = json.dumps(materials, ensure_ascii=False, indent=2)
        # Lists of numbers on one line each, as in the data set.
        text = re.sub(r"\[\s*([-0-9.e, \n]+?)\s*\]",
                      lambda match: "[" + ", ".join(match.group(1).split()).replace(",,", ",") + "]", text)
        f.write(text + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
