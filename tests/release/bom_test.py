#!/usr/bin/env python3
"""The bill of materials and the notices, from packaging/components.json, on
a stand-in release (files of the artifacts' names, the control file of a
.deb): the document passes spdx_check.py with every required field; each
artifact has its file's SHA-256, each component of the list a version and a
licence; the notices name each component with its licence texts. Then the
checker is shown to catch what it must: each broken document of a table is
refused, with the fault it names.

    bom_test.py SOURCE_DIR
Exits 77 when a Debian package the list reads versions from is missing.
"""
import copy
import importlib.util
import json
import pathlib
import subprocess
import sys
import tempfile

source = pathlib.Path(sys.argv[1])


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


checker = load("spdx_check", source / "tests/release/spdx_check.py")
listed = json.loads((source / "packaging/components.json").read_text(encoding="utf-8"))
packages = sorted({entry["debian"] for entries in listed["artifacts"].values() for entry in entries})
missing = [p for p in packages + ["libc6", "libstdc++6"]
           if subprocess.run(["dpkg-query", "-W", p], capture_output=True).returncode != 0]
if missing:
    print("SKIP: not installed: %s (run tools/setup.sh)" % " ".join(missing))
    sys.exit(77)

failures = 0


def check(name, ok, detail=""):
    global failures
    print("%s: %s%s" % ("ok" if ok else "FAIL", name, "" if ok or not detail else " (%s)" % detail))
    failures += 0 if ok else 1


def run(*args):
    return subprocess.run(["/usr/bin/python3", str(source / "packaging/components.py"), *args],
                          capture_output=True, encoding="utf-8")


with tempfile.TemporaryDirectory() as work:
    work = pathlib.Path(work)
    dist = work / "dist"
    dist.mkdir()
    names = ["velmora_1.00_amd64.deb", "Velmora.exe", "velmora-1.00-win32.zip", "velmora-1.00-win32-setup.exe",
             "velmora-1.00-web.zip"]
    for i, name in enumerate(names):
        (dist / name).write_bytes(b"artifact %d\n" % i)
    control = work / "control"
    control.write_text("Package: velmora\nVersion: 1.00\nArchitecture: amd64\n"
                       "Depends: libc6 (>= 2.34), libstdc++6 (>= 11) | libstdc++6-alt\n", encoding="utf-8")
    out = dist / "velmora-1.00.spdx.json"
    result = run("spdx", str(dist), str(control), "1766361600", "0" * 40, str(out))
    check("components.py spdx runs", result.returncode == 0, result.stderr.strip())
    document = json.loads(out.read_text(encoding="utf-8"))
    found = checker.faults(document, dist, out.name)
    check("the document has every field SPDX 2.3 requires, and each artifact's checksum", not found,
          "; ".join(found))
    check("created is the commit's time", document["creationInfo"]["created"] == "2025-12-22T00:00:00Z",
          document["creationInfo"]["created"])

    by_id = {p["SPDXID"]: p for p in document["packages"]}
    contains = {}
    for relation in document["relationships"]:
        contains.setdefault((relation["spdxElementId"], relation["relationshipType"]), []).append(
            by_id.get(relation["relatedSpdxElement"], {}).get("name"))
    # artifact, relationship, the components it must name
    for owner, relation, wanted in (
            ("SPDXRef-exe", "CONTAINS", [e["name"] for e in listed["artifacts"]["windows"]]),
            ("SPDXRef-page", "CONTAINS", [e["name"] for e in listed["artifacts"]["page"]]),
            ("SPDXRef-deb", "DEPENDS_ON", ["libc6", "libstdc++6"]),
            ("SPDXRef-deb", "CONTAINS", [e["name"] for e in listed["artifacts"]["deb"]]),
            ("SPDXRef-zip", "CONTAINS", ["Velmora.exe"]),
            ("SPDXRef-installer", "CONTAINS", ["Velmora.exe"])):
        got = sorted(contains.get((owner, relation), []))
        check("%s %s %s" % (owner, relation, ", ".join(sorted(wanted))), got == sorted(wanted), got)
    for must in ("libstdc++", "libgcc", "winpthreads", "musl", "libc++", "libc++abi", "compiler-rt", "fast_float"):
        check("the list names %s" % must, any(p["name"] == must for p in document["packages"]))
    for package in document["packages"]:
        if "packageFileName" not in package:
            check("%s has a version and a licence" % package["name"],
                  package["versionInfo"] and package["licenseConcluded"] not in ("", "NOASSERTION")
                  or package["name"].startswith("fonts-"), package)
    page_version = next(p["versionInfo"] for p in document["packages"] if p["name"] == "musl")
    emscripten = next(line for line in subprocess.run(["dpkg-query", "-W", "-f=${Version}", "emscripten"],
                                                      capture_output=True, encoding="utf-8").stdout.splitlines())
    check("the page's components take Emscripten's version (%s)" % page_version,
          emscripten.startswith(page_version), emscripten)
    libc6 = by_id["SPDXRef-deb-depends-libc6"]["versionInfo"]
    check("a dependency's version is one installed version (%s)" % libc6, " " not in libc6 and libc6.count("-") >= 1)

    # name, what is done to the document, a word the fault must hold
    def drop(key):
        return lambda d: d.pop(key)

    def set_package(index, key, value):
        def change(d):
            d["packages"][index][key] = value
        return change

    broken = [
        ("no spdxVersion", drop("spdxVersion"), "spdxVersion"),
        ("SPDX 2.2", lambda d: d.update(spdxVersion="SPDX-2.2"), "spdxVersion"),
        ("another data licence", lambda d: d.update(dataLicense="MIT"), "dataLicense"),
        ("no namespace", drop("documentNamespace"), "documentNamespace"),
        ("a namespace with #", lambda d: d.update(documentNamespace="https://x.invalid/a#b"), "documentNamespace"),
        ("no creators", lambda d: d["creationInfo"].pop("creators"), "creators"),
        ("a creator of no kind", lambda d: d["creationInfo"].update(creators=["Velmora"]), "creator"),
        ("a local creation time", lambda d: d["creationInfo"].update(created="2025-12-22 00:00"), "created"),
        ("a package without a version", set_package(0, "versionInfo", ""), "versionInfo"),
        ("a package without a download location", lambda d: d["packages"][1].pop("downloadLocation"),
         "downloadLocation"),
        ("an SPDXID with a space", set_package(2, "SPDXID", "SPDXRef-a b"), "SPDXID"),
        ("a short checksum", set_package(0, "checksums", [{"algorithm": "SHA256", "checksumValue": "ab"}]),
         "checksum"),
        ("another file's checksum", set_package(0, "checksums", [{"algorithm": "SHA256", "checksumValue": "0" * 64}]),
         "SHA-256"),
        ("a LicenseRef without its text", lambda d: d.update(hasExtractedLicensingInfos=[]), "LicenseRef"),
        ("a relationship to nothing", lambda d: d["relationships"].append(
            {"spdxElementId": "SPDXRef-exe", "relationshipType": "CONTAINS", "relatedSpdxElement": "SPDXRef-x"}),
         "no element"),
        ("files analysed without a verification code", set_package(0, "filesAnalyzed", True), "VerificationCode"),
        ("an artifact left out", lambda d: d["packages"].pop(0), "not named"),
    ]
    for name, change, word in broken:
        document2 = copy.deepcopy(document)
        change(document2)
        found = checker.faults(document2, dist, out.name)
        check("refused: %s" % name, any(word in f for f in found), found)

    # The notices: each component, with its version and licence, and each of
    # its texts, after Velmora's own copyright.
    for artifact in ("windows", "page"):
        notices = work / ("%s.txt" % artifact)
        result = run("notices", artifact, str(notices))
        check("notices %s written" % artifact, result.returncode == 0, result.stderr.strip())
        text = notices.read_text(encoding="utf-8")
        check("notices %s begin with Velmora's copyright" % artifact,
              (source / "packaging/copyright").read_text(encoding="utf-8").strip() in text.split("* ")[0])
        for entry in listed["artifacts"][artifact]:
            check("notices %s name %s and its licence" % (artifact, entry["name"]),
                  "* %s " % entry["name"] in text and "Licence: %s" % entry["license"] in text)
        data = work / ("%s.json" % artifact)
        run("notices-json", artifact, str(data))
        data = json.loads(data.read_text(encoding="utf-8"))
        check("notices-json %s: the same components" % artifact,
              [c["name"] for c in data["components"]] == [e["name"] for e in listed["artifacts"][artifact]])
        check("notices-json %s: each text there once" % artifact,
              len({t["name"] for t in data["texts"]}) == len(data["texts"]) and all(t["text"] for t in data["texts"]))
    deb_copyright = work / "copyright"
    run("notices-deb", str(deb_copyright))
    deb_text = deb_copyright.read_text(encoding="utf-8")
    check("the .deb's copyright file begins with packaging/copyright",
          deb_text.startswith((source / "packaging/copyright").read_text(encoding="utf-8").rstrip()))
    for entry in listed["artifacts"]["deb"]:
        check("the .deb's copyright file has a paragraph for %s" % entry["name"],
              "\nFiles: %s\n" % entry["files"] in deb_text and "License: %s\n" % entry["license"] in deb_text)

print("\nbill of materials: %d failed" % failures)
sys.exit(1 if failures else 0)
