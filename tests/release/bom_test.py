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
# An artifact's entry is a component, or the name of one another artifact lists.
packages = sorted({entry["debian"] for entries in listed["artifacts"].values() for entry in entries
                   if isinstance(entry, dict)})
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
    buildinfo = dist / "velmora-1.00.buildinfo"
    result = run("buildinfo", str(dist), str(control), "1766361600", "0" * 40, "release", str(buildinfo))
    check("components.py buildinfo runs", result.returncode == 0, result.stderr.strip())
    # The build environment: every tool that took part, by its package and
    # version, with what it depends on (Emscripten's clang, lld and binaryen;
    # the .deb's debhelper, whatever the list says).
    built_with = {line.strip().rstrip(",").split(" ")[0] for line in buildinfo.read_text(encoding="utf-8").splitlines()
                  if line.startswith(" ") and "(= " in line}
    for tool in listed["build_packages"] + ["binaryen", "nodejs", "debhelper", "dpkg-dev"]:
        check("the build environment names %s" % tool, tool in built_with)
    check("the build environment names Emscripten's clang and lld",
          any(p.startswith("clang-") for p in built_with) and any(p.startswith("lld-") for p in built_with))
    check("the build environment lists the artifacts' checksums",
          "Velmora.exe" in buildinfo.read_text(encoding="utf-8").split("Installed-Build-Depends:")[0])
    result = run("spdx", str(dist), str(control), "1766361600", "0" * 40, "release", str(out))
    check("components.py spdx runs", result.returncode == 0, result.stderr.strip())
    document = json.loads(out.read_text(encoding="utf-8"))
    check("the document names the build environment's file",
          any(p.get("packageFileName") == buildinfo.name for p in document["packages"]))

    # Each document has a namespace of its own: another artifact's bytes, or
    # a trial of the same, give another; a trial says that it is one.
    namespaces = {document["documentNamespace"]}
    result = run("spdx", str(dist), str(control), "1766361600", "0" * 40, "trial", str(work / "trial.json"))
    trial = json.loads((work / "trial.json").read_text(encoding="utf-8"))
    check("a trial's document says so", "TRIAL" in trial["comment"] and "release of" not in trial["comment"],
          trial["comment"])
    namespaces.add(trial["documentNamespace"])
    (dist / "Velmora.exe").write_bytes(b"another build\n")
    run("spdx", str(dist), str(control), "1766361600", "0" * 40, "release", str(work / "other.json"))
    namespaces.add(json.loads((work / "other.json").read_text(encoding="utf-8"))["documentNamespace"])
    (dist / "Velmora.exe").write_bytes(b"artifact 1\n")
    check("each document's namespace is its own", len(namespaces) == 3, namespaces)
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
            ("SPDXRef-installer", "CONTAINS",
             ["Velmora.exe", "Uninstall.exe"] + [e["name"] for e in listed["artifacts"]["installer"]]),
            # The installer's Uninstall.exe names the components of Velmora.exe's it was linked with.
            ("SPDXRef-uninstall", "CONTAINS", listed["artifacts"]["uninstall"])):
        got = sorted(contains.get((owner, relation), []))
        check("%s %s %s" % (owner, relation, ", ".join(sorted(wanted))), got == sorted(wanted), got)
    for must in ("libstdc++", "libgcc", "winpthreads", "gdtoa", "musl", "libc++", "libc++abi", "compiler-rt",
                 "fast_float", "nsis-stub", "nsis-lzma", "nsis-userinfo"):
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

    # A licence a Debian copyright file names: mapped to SPDX's name, or the
    # bill of materials stops, naming it, rather than say something else.
    components = load("components", source / "packaging/components.py")
    for text, wanted in (
            ("Format: x\n\nFiles: *\nCopyright: y\nLicense: SIL-OFL-1.1\n", "OFL-1.1"),  # fonts-liberation 2.1
            ("Format: x\n\nFiles: *\nCopyright: y\nLicense: LGPL-3 or GPL-2\n", "LGPL-3.0-only OR GPL-2.0-only"),
            ("Format: x\n\nFiles: debian/*\nLicense: GPL-2+\n", "NOASSERTION"),
            ("Format: x\n\nFiles: *\nCopyright: y\nLicense: Made-Up-1.0\n", SystemExit)):
        try:
            got = components.copyright_license(text, "a copyright file")
        except SystemExit as stop:
            got = SystemExit
            check("an unknown licence is named when it stops the bill of materials", "Made-Up-1.0" in str(stop), stop)
        check("licence %s" % text.split("License: ")[-1].strip(), got == wanted, got)

    # The linker's map against the list: a declared component the map does not
    # show, and a member holding another project's code that the list does not
    # declare, are each a fault.
    real = ("/usr/i686-w64-mingw32/lib/libmingwex.a(lib32_libmingwex_a-gdtoa.o)\n"
            "/usr/lib/gcc/i686-w64-mingw32/12-posix/libstdc++.a(new_op.o)\n"
            "/usr/lib/gcc/i686-w64-mingw32/12-posix/libgcc.a(_chkstk_ms.o)\n"
            "/usr/i686-w64-mingw32/lib/libpthread.a(libwinpthread_la-mutex.o)\n"
            "/usr/i686-w64-mingw32/lib/libmingw32.a(lib32_libmingw32_a-crt0_w.o)\n")
    for name, text, word in (
            ("the list and the map agree", real, None),
            ("gdtoa declared, not linked", real.replace("-gdtoa.o", "-strnlen.o"), "gdtoa"),
            ("libssp's guard in the map, not declared", real + "/x/libssp.a(ssp.o)\n", "libssp"),
            ("gdtoa in the map, not declared", None, "gdtoa"),
            ("Ryu in the map, not declared", real + "/x/libstdc++.a(floating_to_chars.o)\n", "Ryu"),
            ("fast_float in libstdc++, not declared as linked", real + "/x/libstdc++.a(floating_from_chars.o)\n",
             "fast_float")):
        if text is None:
            saved = components.LIST
            trimmed = json.loads(saved.read_text(encoding="utf-8"))
            trimmed["artifacts"]["windows"] = [e for e in trimmed["artifacts"]["windows"] if e["name"] != "gdtoa"]
            components.LIST = work / "trimmed.json"
            components.LIST.write_text(json.dumps(trimmed), encoding="utf-8")
            found = components.map_faults("windows", real)
            components.LIST = saved
        else:
            found = components.map_faults("windows", text)
        check("map: %s" % name, not found if word is None else any(word in f for f in found), found)

    # The notices: each component, with its version and licence, and each of
    # its texts, after Velmora's own copyright.
    for artifact in ("windows", "page"):
        notices = work / ("%s.txt" % artifact)
        result = run("notices", artifact, str(notices))
        check("notices %s written" % artifact, result.returncode == 0, result.stderr.strip())
        text = notices.read_text(encoding="utf-8")
        check("notices %s begin with Velmora's copyright" % artifact,
              (source / "packaging/copyright").read_text(encoding="utf-8").strip() in text.split("* ")[0])
        for entry in listed["artifacts"][artifact] + (listed["artifacts"]["installer"] if artifact == "windows" else []):
            check("notices %s name %s and its licence" % (artifact, entry["name"]),
                  "* %s " % entry["name"] in text and "Licence: %s" % entry["license"] in text)
        data = work / ("%s.json" % artifact)
        run("notices-json", artifact, str(data))
        data = json.loads(data.read_text(encoding="utf-8"))
        check("notices-json %s: the same components" % artifact,
              [c["name"] for c in data["components"]] == [e["name"] for e in listed["artifacts"][artifact] + (
                  listed["artifacts"]["installer"] if artifact == "windows" else [])])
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
