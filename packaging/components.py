#!/usr/bin/env python3
"""What each artifact carries besides Velmora's own code, from the one list
packaging/components.json: the notices an artifact ships, and the release's
bill of materials (SPDX 2.3 JSON). Both come from the same list, so they
cannot name different components.

    components.py notices ARTIFACT OUT          licence texts and copyright notices, as text
    components.py notices-json ARTIFACT OUT     the same as JSON (the page's "about" data)
    components.py notices-deb OUT               the .deb's copyright file (Debian's format)
    components.py windows-text IN OUT           IN as Windows reads a text, lines ended by CR LF
    components.py spdx DIST CONTROL EPOCH COMMIT KIND OUT
                                                the bill of materials of the artifacts in DIST;
                                                CONTROL is the .deb's control file; KIND is
                                                "release" or "trial"
    components.py buildinfo DIST CONTROL EPOCH COMMIT KIND OUT
                                                the build environment, as Debian's .buildinfo
                                                records it: every package that took part
    components.py check-map ARTIFACT MAP        the components the list says a static library
                                                brings into Velmora.exe ("windows") or the
                                                installer's Uninstall.exe ("uninstall") against
                                                the linker's map

ARTIFACT is "windows", "page" or "deb"; the notices of "windows" end their lines
with CR LF, as every Notepad shows them, and also name what the installer
carries ("installer"). Versions are read from the installed
Debian packages (dpkg-query); the page's components take Emscripten's version.
VELMORA_EMSCRIPTEN names Emscripten's root (default: em-config's answer, or
/usr/share/emscripten).
"""
import datetime
import hashlib
import json
import os
import pathlib
import re
import subprocess
import sys

SOURCE = pathlib.Path(__file__).resolve().parent.parent
LIST = SOURCE / "packaging" / "components.json"
VELMORA_COPYRIGHT = SOURCE / "packaging" / "copyright"


def emscripten_root():
    root = os.environ.get("VELMORA_EMSCRIPTEN")
    if root:
        return pathlib.Path(root)
    try:
        out = subprocess.run(["em-config", "EMSCRIPTEN_ROOT"], capture_output=True, encoding="utf-8",
                             check=True).stdout.strip()
        if out:
            return pathlib.Path(out)
    except (OSError, subprocess.CalledProcessError):
        pass
    return pathlib.Path("/usr/share/emscripten")


def debian_version(package, architecture="amd64"):
    """The installed version; of the architecture named, where a package is
    installed for more than one (libc6 for amd64 and, for Wine, i386)."""
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Architecture} ${Version}\n", package], capture_output=True,
                             encoding="utf-8", check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        sys.exit("components: the Debian package %s is not installed" % package)
    installed = dict(line.split(" ", 1) for line in out if " " in line)
    for wanted in (architecture, "all"):
        if wanted in installed:
            return installed[wanted]
    return sorted(installed.values())[0]


def emscripten_version():
    text = (emscripten_root() / "emscripten-version.txt").read_text(encoding="utf-8")
    return text.strip().strip('"')


def listed_entries(artifact):
    """The list's entries of an artifact; a name alone is the entry of that
    name among Velmora.exe's ("windows"), which the artifact carries too."""
    artifacts = json.loads(LIST.read_text(encoding="utf-8"))["artifacts"]
    result = []
    for entry in artifacts[artifact]:
        if isinstance(entry, str):
            found = [e for e in artifacts["windows"] if e["name"] == entry]
            if not found:
                sys.exit("components: %s names %s, which the list of windows lacks" % (artifact, entry))
            entry = found[0]
        result.append(entry)
    return result


def components(artifact):
    """The list's components of an artifact, each with its version and the
    paths of its texts resolved."""
    listed = listed_entries(artifact)
    result = []
    for entry in listed:
        entry = dict(entry)
        entry["debian_version"] = debian_version(entry["debian"])
        entry["version"] = emscripten_version() if entry["debian"] == "emscripten" else entry["debian_version"]
        entry["texts"] = [text.replace("@SOURCE@", str(SOURCE)).replace("@EMSCRIPTEN@", str(emscripten_root()))
                          for text in entry["texts"]]
        for text in entry["texts"]:
            if not pathlib.Path(text).is_file():
                sys.exit("components: %s's licence text %s is missing" % (entry["name"], text))
        result.append(entry)
    return result


def extracted_licenses():
    """Each LicenseRef- the list's components name, with its text."""
    listed = json.loads(LIST.read_text(encoding="utf-8")).get("extracted_licenses", {})
    result = {}
    for ident, entry in listed.items():
        path = pathlib.Path(entry["text"].replace("@SOURCE@", str(SOURCE)))
        if not path.is_file():
            sys.exit("components: the text of %s, %s, is missing" % (ident, path))
        result[ident] = {"name": entry["name"], "text": path.read_text(encoding="utf-8")}
    return result


def text_name(path):
    """A text's name as the notices show it: the Debian package's copyright
    file by its package, a licence by its file name."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) > 4 and parts[1:4] == ("usr", "share", "doc"):
        return "Debian's copyright file of %s (%s)" % (parts[4], path)
    return pathlib.PurePosixPath(path).name


def notices_data(artifact):
    """Velmora's own notice, each component, and each text once."""
    texts = []
    entries = []
    installer = components("installer") if artifact == "windows" else []
    for entry in components(artifact) + installer:
        indices = []
        for path in entry["texts"]:
            if path not in texts:
                texts.append(path)
            indices.append(texts.index(path))
        entries.append({"name": entry["name"], "summary": entry["summary"], "version": entry["version"],
                        "license": entry["license"], "copyright": entry["copyright"], "texts": indices,
                        "installer": entry in installer})
    return {
        "velmora": VELMORA_COPYRIGHT.read_text(encoding="utf-8"),
        "components": entries,
        "texts": [{"name": text_name(p), "text": pathlib.Path(p).read_text(encoding="utf-8")} for p in texts],
        "licenses": [{"id": ident, "name": extracted["name"], "text": extracted["text"]}
                     for ident, extracted in extracted_licenses().items()
                     if any(ident in e["license"].split() for e in entries)],
    }


def notices_text(artifact):
    data = notices_data(artifact)
    rule = "=" * 78
    lines = ["Velmora: copyright and licences", "",
             "Velmora itself (packaging/copyright):", "", data["velmora"].rstrip(), ""]
    if data["components"]:
        lines += ["This copy of Velmora also carries the following components, each under its own",
                  "licence; their licence texts and copyright notices follow.", ""]
        for entry in data["components"]:
            if entry["installer"] and not any(line.startswith("The installer") for line in lines):
                lines += ["The installer (velmora-*-win32-setup.exe) and the uninstaller it writes carry, besides",
                          "the files above:", ""]
            lines += ["* %s %s: %s" % (entry["name"], entry["version"], entry["summary"]),
                      "  Licence: %s" % entry["license"], "  %s" % entry["copyright"],
                      "  Texts: %s" % ", ".join(data["texts"][i]["name"] for i in entry["texts"]), ""]
        for text in data["texts"]:
            lines += [rule, text["name"], rule, "", text["text"].rstrip(), ""]
        for text in data["licenses"]:
            lines += [rule, "%s: %s" % (text["id"], text["name"]), rule, "", text["text"].rstrip(), ""]
    return "\n".join(lines)


def notices_deb():
    """packaging/copyright, with a paragraph for each component the list puts
    inside the .deb's program."""
    text = VELMORA_COPYRIGHT.read_text(encoding="utf-8").rstrip() + "\n"
    for entry in components("deb"):
        text += "\nFiles: %s\nCopyright: %s\nLicense: %s\nComment: %s %s, %s.\n" % (
            entry["files"], entry["copyright"], entry["license"], entry["name"], entry["version"], entry["summary"])
    return text


def write(path, text, newline="\n"):
    pathlib.Path(path).write_text(text, encoding="utf-8", newline=newline)


# --- The bill of materials.

def spdx_id(*words):
    return "SPDXRef-" + "-".join(re.sub(r"[^A-Za-z0-9.]+", "-", w.replace("+", "p")).strip("-") for w in words)


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


# Debian's short licence names as SPDX names, for the dependencies' copyright files.
DEBIAN_LICENSES = {
    "gpl-2": "GPL-2.0-only", "gpl-2+": "GPL-2.0-or-later", "gpl-3": "GPL-3.0-only", "gpl-3+": "GPL-3.0-or-later",
    "lgpl-2": "LGPL-2.0-only", "lgpl-2+": "LGPL-2.0-or-later", "lgpl-2.1": "LGPL-2.1-only",
    "lgpl-2.1+": "LGPL-2.1-or-later", "lgpl-3": "LGPL-3.0-only", "lgpl-3+": "LGPL-3.0-or-later",
    "expat": "MIT", "mit": "MIT", "bsd-2-clause": "BSD-2-Clause", "bsd-3-clause": "BSD-3-Clause",
    "apache-2.0": "Apache-2.0", "ofl-1.1": "OFL-1.1", "sil-ofl-1.1": "OFL-1.1", "zlib": "Zlib", "isc": "ISC",
    "mpl-2.0": "MPL-2.0",
}


def dependency_license(package, known):
    """A dependency's licence: the 'Files: *' paragraph of its machine-readable
    copyright file in SPDX terms, else the list's (for a copyright file in
    free form), else NOASSERTION. A licence name the mapping does not know
    stops the bill of materials: it would otherwise say what is not so."""
    path = pathlib.Path("/usr/share/doc") / package / "copyright"
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return known.get(package, "NOASSERTION")
    if not text.startswith("Format:"):
        return known.get(package, "NOASSERTION")
    return copyright_license(text, "%s's %s" % (package, path))


def copyright_license(text, where):
    """The SPDX expression of the 'Files: *' paragraph of a machine-readable
    copyright file; NOASSERTION where it has none."""
    for paragraph in text.split("\n\n"):
        fields = dict(re.findall(r"^([A-Za-z-]+):[ \t]*(.*)$", paragraph, re.M))
        if fields.get("Files", "").strip() == "*" and "License" in fields:
            out = []
            for word in fields["License"].split():
                low = word.lower()
                if low in ("or", "and"):
                    out.append(low.upper())
                elif low in DEBIAN_LICENSES:
                    out.append(DEBIAN_LICENSES[low])
                else:
                    sys.exit("components: %s names the licence %r, which packaging/components.py does not map "
                             "to an SPDX name: add it to DEBIAN_LICENSES" % (where, word))
            return " ".join(out) if out else "NOASSERTION"
    return "NOASSERTION"


def control_fields(path):
    fields = {}
    key = None
    for line in pathlib.Path(path).read_text(encoding="utf-8").splitlines():
        if line[:1] in (" ", "\t") and key:
            fields[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def spdx(dist, control, epoch, commit, kind):
    if kind not in ("release", "trial"):
        sys.exit("components: KIND is release or trial, not %r" % kind)
    dist = pathlib.Path(dist)
    listed = json.loads(LIST.read_text(encoding="utf-8"))
    fields = control_fields(control)
    version = fields["Version"]
    created = datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    own_copyright = "; ".join(re.findall(r"^Copyright: *(.*)$", VELMORA_COPYRIGHT.read_text(encoding="utf-8"), re.M))
    own_license = re.search(r"^License: *(\S+)", VELMORA_COPYRIGHT.read_text(encoding="utf-8"), re.M).group(1)
    packages = []
    relationships = []

    def artifact(ident, name, filename, purpose, summary):
        packages.append({
            "SPDXID": ident, "name": name, "versionInfo": version, "packageFileName": filename,
            "supplier": "Organization: Velmora", "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
            "checksums": [{"algorithm": "SHA256", "checksumValue": sha256(dist / filename)}],
            "licenseConcluded": own_license, "licenseDeclared": own_license, "copyrightText": own_copyright,
            "primaryPackagePurpose": purpose, "summary": summary,
        })
        relationships.append({"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES",
                              "relatedSpdxElement": ident})

    def component(owner, entry, artifact_name):
        ident = spdx_id(artifact_name, entry["name"])
        if not any(p["SPDXID"] == ident for p in packages):
            purl = "pkg:deb/debian/%s@%s" % (entry["debian"], entry["debian_version"].replace("+", "%2B"))
            packages.append({
                "SPDXID": ident, "name": entry["name"], "versionInfo": entry["version"],
                "supplier": "Organization: Debian", "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
                "licenseConcluded": entry["license"], "licenseDeclared": entry["license"],
                "copyrightText": entry["copyright"], "primaryPackagePurpose": "LIBRARY", "summary": entry["summary"],
                "comment": "From the Debian package %s %s." % (entry["debian"], entry["debian_version"]),
                "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                                  "referenceLocator": purl}],
            })
        relationships.append({"spdxElementId": owner, "relationshipType": "CONTAINS", "relatedSpdxElement": ident})

    names = sorted(p.name for p in dist.iterdir())

    def one(pattern):
        found = [n for n in names if re.fullmatch(pattern, n)]
        if len(found) != 1:
            sys.exit("components: %s holds %d files named %s" % (dist, len(found), pattern))
        return found[0]

    deb = one(r"velmora_.*\.deb")
    artifact("SPDXRef-deb", "velmora", deb, "INSTALL", "The Debian package of the Qt program")
    for entry in components("deb"):
        component("SPDXRef-deb", entry, "deb")
    known = listed.get("dependency_licenses", {})
    architecture = fields.get("Architecture", "amd64")
    for alternatives in fields.get("Depends", "").split(","):
        for choice in alternatives.split("|"):
            match = re.match(r"\s*([a-z0-9][a-z0-9+.-]*)(?::\S+)?\s*(\(.*\))?", choice)
            if not match:
                continue
            name, constraint = match.group(1), (match.group(2) or "").strip()
            ident = spdx_id("deb-depends", name)
            packages.append({
                "SPDXID": ident, "name": name, "versionInfo": debian_version(name, architecture),
                "supplier": "Organization: Debian", "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
                "licenseConcluded": dependency_license(name, known), "licenseDeclared": "NOASSERTION",
                "copyrightText": "NOASSERTION", "primaryPackagePurpose": "LIBRARY",
                "comment": "Installed when built; the package asks for %s." % ((name + " " + constraint).strip()),
                "externalRefs": [{"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl",
                                  "referenceLocator": "pkg:deb/debian/%s@%s" % (
                                      name, debian_version(name, architecture).replace("+", "%2B"))}],
            })
            relationships.append({"spdxElementId": "SPDXRef-deb", "relationshipType": "DEPENDS_ON",
                                  "relatedSpdxElement": ident})
            break  # the first alternative is the one the build had
    artifact("SPDXRef-exe", "Velmora.exe", one(r"Velmora\.exe"), "APPLICATION", "The Windows program")
    for entry in components("windows"):
        component("SPDXRef-exe", entry, "windows")
    artifact("SPDXRef-zip", "velmora-win32-zip", one(r"velmora-.*-win32\.zip"), "ARCHIVE",
             "Velmora.exe with its notices, as a ZIP")
    artifact("SPDXRef-installer", "velmora-win32-setup", one(r"velmora-.*-win32-setup\.exe"), "INSTALL",
             "The Windows installer of Velmora.exe and its notices")
    for owner in ("SPDXRef-zip", "SPDXRef-installer"):
        relationships.append({"spdxElementId": owner, "relationshipType": "CONTAINS",
                              "relatedSpdxElement": "SPDXRef-exe"})
    for entry in components("installer"):
        component("SPDXRef-installer", entry, "installer")
    # The installer's Uninstall.exe, Velmora's own program, with what its
    # static link brought in; not an artifact of its own, so no file here.
    packages.append({
        "SPDXID": "SPDXRef-uninstall", "name": "Uninstall.exe", "versionInfo": version,
        "supplier": "Organization: Velmora", "downloadLocation": "NOASSERTION", "filesAnalyzed": False,
        "licenseConcluded": own_license, "licenseDeclared": own_license, "copyrightText": own_copyright,
        "primaryPackagePurpose": "APPLICATION",
        "summary": "The program the installer writes to run its uninstaller and pass on its exit status",
    })
    relationships.append({"spdxElementId": "SPDXRef-installer", "relationshipType": "CONTAINS",
                          "relatedSpdxElement": "SPDXRef-uninstall"})
    for entry in components("uninstall"):
        component("SPDXRef-uninstall", entry, "windows")
    buildinfo = [n for n in names if n.endswith(".buildinfo")]
    if buildinfo:
        artifact("SPDXRef-buildinfo", "velmora-buildinfo", one(r"velmora-.*\.buildinfo"), "OTHER",
                 "The build environment, as Debian's .buildinfo records it: every Debian package that took part "
                 "in building the artifacts, with its version")
    artifact("SPDXRef-page", "velmora-web", one(r"velmora-.*-web\.zip"), "ARCHIVE",
             "The page, its manifest and its service worker, as a ZIP")
    for entry in components("page"):
        component("SPDXRef-page", entry, "page")

    extracted = [{"licenseId": own_license, "name": "Velmora's licence",
                  "extractedText": VELMORA_COPYRIGHT.read_text(encoding="utf-8")}] \
        if own_license.startswith("LicenseRef-") else []
    named = {word for p in packages for word in p["licenseConcluded"].split()}
    extracted += [{"licenseId": ident, "name": text["name"], "extractedText": text["text"]}
                  for ident, text in extracted_licenses().items() if ident in named]
    # Each document describes other bytes (another Debian release, a trial):
    # its namespace is that of the artifacts it describes, by their checksums.
    digest = hashlib.sha256("".join("%s  %s\n" % (p["checksums"][0]["checksumValue"], p["packageFileName"])
                                    for p in packages if "packageFileName" in p).encode("utf-8")).hexdigest()
    trial = kind == "trial"
    comment = ("A TRIAL, NOT A RELEASE (tools/release.sh --trial): Velmora %s built from commit %s and the "
               "working tree's changes not committed, if any." if trial
               else "The release of Velmora %s, built from commit %s.") % (version, commit)
    if buildinfo:
        comment += " The build environment, every Debian package that took part with its version, is %s." % (
            buildinfo[0])
    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": "velmora-%s%s" % (version, "-trial" if trial else ""),
        "documentNamespace": "https://velmora.example.org/spdx/velmora-%s-%s%s-%s" % (
            version, commit, "-trial" if trial else "", digest),
        "creationInfo": {"created": created, "creators": ["Organization: Velmora", "Tool: velmora-release"]},
        "comment": comment,
        "packages": packages,
        "relationships": relationships,
        "hasExtractedLicensingInfos": extracted,
    }


# --- The build environment.

def installed_packages():
    """Every installed package: (name, architecture) -> (version, depends,
    provides)."""
    out = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status}\t${Package}\t${Architecture}\t${Version}\t"
                          "${Pre-Depends}, ${Depends}\t${Provides}\n"],
                         capture_output=True, encoding="utf-8", check=True).stdout
    result = {}
    for line in out.splitlines():
        status, name, arch, version, depends, provides = line.split("\t")
        if status == "installed":
            result[(name, arch)] = (version, depends, provides)
    return result


def build_environment(roots):
    """The packages of the list's build tools and, as Debian's .buildinfo
    records them, everything they depend on, as installed: sorted
    "name (= version)", the architecture named where it is not the
    machine's own."""
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, encoding="utf-8",
                            check=True).stdout.strip()
    installed = installed_packages()
    provided = {}
    for (name, arch), (_, _, provides) in installed.items():
        for item in provides.split(","):
            item = item.strip().split(" ")[0]
            if item:
                provided.setdefault(item.split(":")[0], []).append((name, arch))

    def find(name, arch):
        name, _, qualifier = name.partition(":")
        for wanted in ([arch, "all", native] if qualifier != "any" else [arch, "all", native, "i386"]):
            if (name, wanted) in installed:
                return (name, wanted)
        for candidate in provided.get(name, []):
            return candidate
        return None

    missing = [root for root in roots if find(root, native) is None]
    if missing:
        sys.exit("components: the build packages %s are not installed" % " ".join(missing))
    seen = set()
    todo = [find(root, native) for root in roots]
    while todo:
        key = todo.pop()
        if key in seen:
            continue
        seen.add(key)
        for alternatives in installed[key][1].split(","):
            for choice in alternatives.split("|"):
                name = choice.strip().split(" ")[0]
                found = find(name, key[1]) if name else None
                if found:
                    todo.append(found)
                    break
    return sorted("%s%s (= %s)" % (name, "" if arch in (native, "all") else ":" + arch, installed[(name, arch)][0])
                  for name, arch in seen)


def buildinfo(dist, control, epoch, commit, kind):
    listed = json.loads(LIST.read_text(encoding="utf-8"))
    fields = control_fields(control)
    dist = pathlib.Path(dist)
    native = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, encoding="utf-8",
                            check=True).stdout.strip()
    release = dict(re.findall(r'^([A-Z_]+)="?([^"\n]*)"?$', pathlib.Path("/etc/os-release").read_text(), re.M))
    files = sorted(p.name for p in dist.iterdir() if p.is_file() and p.name != "SHA256SUMS"
                   and not p.name.endswith((".buildinfo", ".spdx.json")))
    lines = ["Format: 1.0", "Source: velmora", "Binary: velmora", "Architecture: %s" % fields.get("Architecture", native),
             "Version: %s" % fields["Version"], "Checksums-Sha256:"]
    lines += [" %s %d %s" % (sha256(dist / n), (dist / n).stat().st_size, n) for n in files]
    lines += ["Build-Origin: %s" % release.get("ID", "unknown").capitalize(),
              "Build-Architecture: %s" % native,
              "Build-Kind: %s, from commit %s%s" % (kind, commit, " and the working tree's changes not committed, if any"
                                                    if kind == "trial" else ""),
              "Build-System: %s" % release.get("PRETTY_NAME", "unknown"),
              "Installed-Build-Depends:"]
    packages = build_environment(listed["build_packages"])
    lines += [" %s%s" % (p, "," if i < len(packages) - 1 else "") for i, p in enumerate(packages)]
    lines += ["Environment:", ' LC_ALL="C.UTF-8"', ' SOURCE_DATE_EPOCH="%s"' % epoch, ' TZ="UTC"']
    return "\n".join(lines) + "\n"


# --- What the linker put into Velmora.exe, against the list.

# Archive members known to hold another project's code inside a library that
# is itself declared: each must be declared as that project's component.
EMBEDDED = [
    (r"libssp\.a\(ssp\.o\)", "libssp"),
    (r"libstdc\+\+\.a\(floating_from_chars\.o\)", "fast_float"),
    (r"libstdc\+\+\.a\(floating_to_chars\.o\)", "Ryu"),
    (r"libmingwex\.a\([a-z0-9_]*-(arithchk|dmisc|dtoa|g__fmt|g_dfmt|g_ffmt|g_xfmt|gdtoa|gethex|gmisc|hd_init|"
     r"hexnan|misc|qnan|smisc|strdg|strtodg|strtodnrp|strtof|strtopx|sum|ulp|mingw_pformat|mingw_wpformat)\.o\)",
     "gdtoa"),
]


def map_members(text):
    """The archive(member)s a GNU ld map shows linked, by the archive's file
    name."""
    return sorted(set(re.findall(r"([A-Za-z0-9_+.-]+\.a\([^()\s]+\))", text)))


def map_faults(artifact, text):
    members = map_members(text)
    listed = listed_entries(artifact)
    faults = []
    for entry in listed:
        if "linked" in entry and not any(re.fullmatch(entry["linked"], m) for m in members):
            faults.append("%s is declared as linked from %s, which the map does not show" % (
                entry["name"], entry["linked"]))
    for pattern, project in EMBEDDED:
        found = [m for m in members if re.fullmatch(pattern, m)]
        declared = [e for e in listed if e["name"] == project and "linked" in e]
        for member in found:
            if not any(re.fullmatch(e["linked"], member) for e in declared):
                faults.append("the map shows %s, which holds %s, and the list declares no %s linked from it" % (
                    member, project, project))
    return faults


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "notices":
        write(args[2], notices_text(args[1]), "\r\n" if args[1] == "windows" else "\n")
    elif len(args) == 3 and args[0] == "windows-text":
        write(args[2], pathlib.Path(args[1]).read_text(encoding="utf-8").replace("\r\n", "\n"), "\r\n")
    elif len(args) == 3 and args[0] == "notices-json":
        write(args[2], json.dumps(notices_data(args[1]), ensure_ascii=False, separators=(",", ":")) + "\n")
    elif len(args) == 2 and args[0] == "notices-deb":
        write(args[1], notices_deb())
    elif len(args) == 7 and args[0] == "spdx":
        write(args[6], json.dumps(spdx(*args[1:6]), ensure_ascii=False, indent=2) + "\n")
    elif len(args) == 7 and args[0] == "buildinfo":
        write(args[6], buildinfo(*args[1:6]))
    elif len(args) == 3 and args[0] == "check-map":
        faults = map_faults(args[1], pathlib.Path(args[2]).read_text(encoding="utf-8", errors="replace"))
        for fault in faults:
            print("components: %s: %s" % (args[2], fault), file=sys.stderr)
        if faults:
            sys.exit(1)
        print("components: every component the map shows in %s is declared, and each declared is there" % args[1])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
