#!/usr/bin/env python3
"""Generates CatalogueTables.cpp, the ellipsoid, datum and State Plane zone tables of zvproj.

Source: the EPSG Geodetic Parameter Dataset (IOGP, https://epsg.org) as PROJ ships it in
proj.db (Debian package proj-data, /usr/share/proj/proj.db): ellipsoids, geodetic datums with
their Helmert transformations to WGS 84 (EPSG:4326), and the State Plane Coordinate System of
1927 zones (projected CRSs on NAD27 and the island datums), ordered by their FIPS zone codes
(the ESRI aliases in the same file). Run once; the output is committed.

Conventions of the output:
- flattening is f (not 1/f); lengths are metres; angles decimal degrees.
- datum method 3 (Molodensky) carries EPSG "Geocentric translations" (9603) shifts, method 2
  (Bursa-Wolf) the seven parameters in the position vector convention (EPSG 9606) with
  rotations in arc seconds; EPSG coordinate frame rotations (9607) are negated into it.
  The scale factor is 1 + ppm * 1e-6. Method 0 is a datum coincident with WGS 84.
"""
import os, re, sqlite3, sys

DB = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj/proj.db"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "CatalogueTables.cpp")
db = sqlite3.connect(DB)
q = lambda sql, *a: db.execute(sql, a).fetchall()

def unit_factor(code):
    return q("select conv_factor from unit_of_measure where auth_name='EPSG' and code=?", str(code))[0][0]

def angle(value, uom):
    if str(uom) == "9110":  # sexagesimal DMS: DDD.MMSSsss
        sign = -1 if value < 0 else 1
        d, frac = ("%.10f" % abs(value)).split(".")
        return sign * (int(d) + int(frac[:2]) / 60.0 + int(frac[2:]) / 1e6 / 3600.0 * 100)
    return value * unit_factor(uom) * 180.0 / 3.14159265358979323846 if str(uom) != "9102" else value

def length(value, uom):
    return value * unit_factor(uom)

def cstr(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'

# Ellipsoids: the EPSG Earth ellipsoids by name, WGS 84 at 47, Clarke 1866 at 15, a unit sphere at 49.
rows = q("select code, name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis from ellipsoid "
         "where auth_name='EPSG' and deprecated=0 and celestial_body_code='EARTH' "
         "and name not in ('Clarke 1866 Authalic Sphere', 'International 1924 Authalic Sphere') order by name")
ellipsoids = {}
for code, name, a, uom, invf, b in rows:
    a = length(a, uom)
    f = 1.0 / invf if invf else (a - length(b, uom)) / a
    ellipsoids[str(code)] = (name, a, f)
order = [c for c in ellipsoids if c not in ("7030", "7008")]
codes = order[:14] + ["7008"] + order[14:] + ["7030"]
codes.insert(46, codes.pop())  # WGS 84 at 47
assert len(codes) == 48 and codes[14] == "7008" and codes[46] == "7030", len(codes)
ellipsoid_code = {c: i + 1 for i, c in enumerate(codes)}
ellipsoid_rows = [ellipsoids[c] for c in codes] + [("Unit Sphere", 1.0, 0.0)]

# Datums: one shift per datum with a Helmert-type transformation to WGS 84, the one valid over
# the largest area (its extent's bounding box) first; the 235 lowest EPSG datum codes (the
# long-established datums) by name, WGS 84 inserted as code 3.
def shift_of(row):
    method, tx, ty, tz, tuom, rx, ry, rz, ruom, ds, suom = row
    k = unit_factor(tuom)
    tx, ty, tz = tx * k, ty * k, tz * k
    if str(method) == "9603":
        return 3, (tx, ty, tz, 0.0, 0.0, 0.0, 1.0)
    r = unit_factor(ruom) / unit_factor("9104")
    rx, ry, rz = rx * r, ry * r, rz * r
    if str(method) == "9607":
        rx, ry, rz = -rx, -ry, -rz
    ppm = ds * unit_factor(suom) / 1e-6
    return 2, (tx, ty, tz, rx, ry, rz, 1.0 + ppm * 1e-6)

cands = {}
for row in q("select d.code, d.name, d.ellipsoid_code, d.prime_meridian_code, h.code, "
             "h.method_code, h.tx, h.ty, h.tz, h.translation_uom_code, h.rx, h.ry, h.rz, h.rotation_uom_code, "
             "h.scale_difference, h.scale_difference_uom_code, "
             "(select max((e.north_lat - e.south_lat) * (case when e.east_lon >= e.west_lon then e.east_lon - e.west_lon "
             "else 360 + e.east_lon - e.west_lon end)) from usage u join extent e on e.auth_name=u.extent_auth_name "
             "and e.code=u.extent_code where u.object_table_name='helmert_transformation' "
             "and u.object_auth_name=h.auth_name and u.object_code=h.code) "
             "from helmert_transformation_table h join geodetic_crs g on g.auth_name=h.source_crs_auth_name "
             "and g.code=h.source_crs_code join geodetic_datum d on d.auth_name=g.datum_auth_name and d.code=g.datum_code "
             "where h.auth_name='EPSG' and h.target_crs_auth_name='EPSG' and h.target_crs_code='4326' "
             "and h.deprecated=0 and d.deprecated=0 and g.type='geographic 2D' "
             "and h.method_code in ('9603','9606','9607') and d.auth_name='EPSG'"):
    dcode, dname, ecode, pm, hcode = row[:5]
    dcode, ecode = str(dcode), str(ecode)
    if ecode not in ellipsoid_code:
        continue
    key = (-(row[-1] or 0.0), int(hcode))
    if dcode not in cands or key < cands[dcode][0]:
        cands[dcode] = (key, dname, ecode, pm, row[5:-1])
picked = sorted(cands, key=int)[:235]
assert len(picked) == 235
datums = []
for dcode in picked:
    _, name, ecode, pm, shift = cands[dcode]
    method, p = shift_of(shift)
    pmrow = q("select longitude, uom_code from prime_meridian where auth_name='EPSG' and code=?", pm)[0]
    pmshift = angle(pmrow[0], pmrow[1])
    if method == 3 and p[:3] == (0.0, 0.0, 0.0) and ecode in ("7030", "7019"):
        method = 0
    datums.append((name, method, ellipsoid_code[ecode], pmshift, p))
datums.sort(key=lambda d: d[0].lower())
datums.insert(2, ("WGS 84", 0, ellipsoid_code["7030"], 0.0, (0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0)))

# State Plane zones: by FIPS code, then three statewide systems.
PARAMS = {"8801": "lat0", "8802": "lon0", "8805": "k0", "8806": "fe", "8807": "fn", "8821": "lat0",
          "8822": "lon0", "8823": "lat1", "8824": "lat2", "8826": "fe", "8827": "fn", "8811": "lat0",
          "8812": "lon0", "8813": "azimuth", "8814": "gamma", "8815": "k0", "1038": "k0"}
METHODS = {"9807": "ZONE_TM", "9802": "ZONE_LCC", "1051": "ZONE_LCC", "9801": "ZONE_LCC1",
           "9812": "ZONE_HOM", "9831": "ZONE_GUAM", "9822": "ZONE_ALBERS"}
zones = {}
def zone_of(code, label):
    c = q("select * from conversion_table where auth_name='EPSG' and code=(select conversion_code from "
          "projected_crs where auth_name='EPSG' and code=?)", str(code))[0]
    cols = [d[0] for d in db.execute("select * from conversion_table limit 0").description]
    r = dict(zip(cols, c))
    assert str(r["method_code"]) in METHODS, code
    z = {"lat0": 0.0, "lon0": 0.0, "lat1": 0.0, "lat2": 0.0, "k0": 1.0, "fe": 0.0, "fn": 0.0,
         "azimuth": 0.0, "gamma": 0.0}
    for i in range(1, 8):
        pc = r.get("param%d_code" % i)
        if pc is None:
            continue
        v, u = r["param%d_value" % i], r["param%d_uom_code" % i]
        kind = q("select type from unit_of_measure where auth_name='EPSG' and code=?", str(u))[0][0]
        z[PARAMS[str(pc)]] = angle(v, u) if kind == "angle" else length(v, u) if kind == "length" else v
    if str(r["method_code"]) == "9801":
        z["lat1"] = z["lat2"] = z["lat0"]
    return (label, METHODS[str(r["method_code"])], z)

# Every FIPS zone: its 1927 definition (NAD27, Old Hawaiian, Puerto Rico) where there is one,
# else its 1983 definition (NAD83, metres); "metric" marks the zones without a 1927 one.
for datums_of, metric in ((("4267", "4135", "4139"), False), (("4269",), True)):
    for code, name, alias in q(
            "select p.code, p.name, a.alt_name from projected_crs p join alias_name a on a.table_name='projected_crs' "
            "and a.auth_name='EPSG' and a.code=p.code and a.source='ESRI' where p.auth_name='EPSG' and p.deprecated=0 "
            "and a.alt_name like '%%StatePlane%%FIPS%%' and a.alt_name not like '%%Feet%%' "
            "and p.geodetic_crs_code in (%s)" % ",".join("'%s'" % d for d in datums_of)):
        fips = int(re.search(r"FIPS_(\d+)", alias).group(1))
        if fips not in zones:
            zones[fips] = zone_of(code, name.split(" / ", 1)[-1] + (" (metric)" if metric else ""))
# The 1927 Michigan Lambert zones and the island systems that carry no FIPS alias.
for fips, code in ((2111, 6966), (2112, 6201), (2113, 6202), (5300, 3102), (5400, 3993)):
    name = q("select name from projected_crs where auth_name='EPSG' and code=?", str(code))[0][0]
    zones[fips] = zone_of(code, name.split(" / ", 1)[-1])
zones = [(f,) + zones[f][:3] for f in sorted(zones)]
# Then three statewide systems of 1927 (no FIPS code: 0).
for code in (2964, 3309, 3069):
    name = q("select name from projected_crs where auth_name='EPSG' and code=?", str(code))[0][0]
    zones.append((0,) + zone_of(code, name.split(" / ", 1)[-1]))

assert len(zones) == 142, len(zones)

with open(OUT, "w") as out:
    out.write("// Generated by gen_catalogues.py from the EPSG dataset in PROJ's proj.db; do not edit.\n")
    out.write('#include "Catalogue.h"\n\nnamespace ZVProj {\n\n')
    out.write("const EllipsoidEntry g_ellipsoids[ELLIPSOID_COUNT] = {\n")
    for name, a, f in ellipsoid_rows:
        out.write("    {%s, %.17g, %.17g},\n" % (cstr(name), a, f))
    out.write("};\n\nconst DatumEntry g_datums[DATUM_COUNT] = {\n")
    for name, method, ell, pm, p in datums:
        out.write("    {%s, %d, %d, %.17g, {%s}},\n" % (cstr(name), method, ell, pm, ", ".join("%.17g" % v for v in p)))
    out.write("};\n\nconst StateZoneEntry g_stateZones[STATE_ZONE_COUNT] = {\n")
    for fips, label, method, z in zones:
        out.write("    {%s, %d, %s, %s},\n" % (cstr(label), fips, method, ", ".join(
            "%.17g" % z[k] for k in ("lat0", "lon0", "lat1", "lat2", "k0", "fe", "fn", "azimuth", "gamma"))))
    out.write("};\n\n} // namespace ZVProj\n")
print("ellipsoids %d, datums %d, zones %d" % (len(ellipsoid_rows), len(datums), len(zones)))
