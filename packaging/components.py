#!/usr/bin/env python3
"""What each artifact carries besides Velmora's own code, from the one list
packaging/components.json: the notices an artifact ships, and the release's
bill of materials (SPDX 2.3 JSON). Both come from the same list, so they
cannot name different components.

    components.py notices ARTIFACT OUT          licence texts and copyright notices, as text
    components.py notices-json ARTIFACT OUT     the same as JSON (the page's "about" data)
    components.py notices-deb OUT               the .deb's copyright file (Debian's format)
    components.py windows-text IN OUT           IN as Windows reads a text, lines ended by CR LF
    components.py spdx DIST CONTROL EPOCH COMMIT OUT
                                                the bill of materials of the artifacts in DIST;
                                                CONTROL is the .deb's control file

ARTIFACT is "windows", "page" or "deb"; the notices of "windows" end their lines
with CR LF, as every Notepad shows them. Versions are read from the installed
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


def components(artifact):
    """The list's components of an artifact, each with its version and the
    paths of its texts resolved."""
    listed = json.loads(LIST.read_text(encoding="utf-8"))["artifacts"][artifact]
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
    for entry in components(artifact):
        indices = []
        for path in entry["texts"]:
            if path not in texts:
                texts.append(path)
            indices.append(texts.index(path))
        entries.append({"name": entry["name"], "summary": entry["summary"], "version": entry["version"],
                        "license": entry["license"], "copyright": entry["copyright"], "texts": indices})
    return {
        "velmora": VELMORA_COPYRIGHT.read_text(encoding="utf-8"),
        "components": entries,
        "texts": [{"name": text_name(p), "text": pathlib.Path(p).read_text(encoding="utf-8")} for p in texts],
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
            lines += ["* %s %s: %s" % (entry["name"], entry["version"], entry["summary"]),
                      "  Licence: %s" % entry["license"], "  %s" % entry["copyright"],
                      "  Texts: %s" % ", ".join(data["texts"][i]["name"] for i in entry["texts"]), ""]
        for text in data["texts"]:
            lines += [rule, text["name"], rule, "", text["text"].rstrip(), ""]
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
    "apache-2.0": "Apache-2.0", "ofl-1.1": "OFL-1.1", "zlib": "Zlib", "isc": "ISC", "mpl-2.0": "MPL-2.0",
}


def dependency_license(package, known):
    """A dependency's licence: the 'Files: *' paragraph of its machine-readable
    copyright file in SPDX terms, else the list's (for a copyright file in
    free form), else NOASSERTION."""
    found = debian_license(package)
    return known.get(package, found) if found == "NOASSERTION" else found


def debian_license(package):
    path = pathlib.Path("/usr/share/doc") / package / "copyright"
    try:
        text = path.read_text(encoding="utf-8", errors="replace")
    except OSError:
        return "NOASSERTION"
    if not text.startswith("Format:"):
        return "NOASSERTION"
    for paragraph in text.split("\n\n"):
        fields = dict(re.findall(r"^([A-Za-z-]+):[ \t]*(.*)$", paragraph, re.M))
        if fields.get("Files", "").strip() == "*" and "License" in fields:
            words = fields["License"].split()
            out = []
            for word in words:
                low = word.lower()
                if low in ("or", "and"):
                    out.append(low.upper())
                elif low in DEBIAN_LICENSES:
                    out.append(DEBIAN_LICENSES[low])
                else:
                    return "NOASSERTION"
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


def spdx(dist, control, epoch, commit):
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
    artifact("SPDXRef-page", "velmora-web", one(r"velmora-.*-web\.zip"), "ARCHIVE",
             "The page, its manifest and its service worker, as a ZIP")
    for entry in components("page"):
        component("SPDXRef-page", entry, "page")

    extracted = [{"licenseId": own_license, "name": "Velmora's licence",
                  "extractedText": VELMORA_COPYRIGHT.read_text(encoding="utf-8")}] \
        if own_license.startswith("LicenseRef-") else []
    return {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": "velmora-%s" % version,
        "documentNamespace": "https://velmora.example.org/spdx/velmora-%s-%s" % (version, commit),
        "creationInfo": {"created": created, "creators": ["Organization: Velmora", "Tool: velmora-release"]},
        "comment": "The release of Velmora %s, built from commit %s." % (version, commit),
        "packages": packages,
        "relationships": relationships,
        "hasExtractedLicensingInfos": extracted,
    }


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
    elif len(args) == 6 and args[0] == "spdx":
        write(args[5], json.dumps(spdx(*args[1:5]), ensure_ascii=False, indent=2) + "\n")
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
