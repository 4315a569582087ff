#!/usr/bin/env python3
"""Checks a release's bill of materials against what SPDX 2.3 requires of a
JSON document, and against the release beside it: every artifact named with
its SHA-256, every component with a version and a licence, every reference
to an element that is there.

    spdx_check.py DOCUMENT.spdx.json [DIST]

With DIST, each of its files but SHA256SUMS and the document itself must be
a package of the document with that file's checksum. Prints each fault and
exits 1 when there is one.
"""
import hashlib
import json
import pathlib
import re
import sys

ID = re.compile(r"^SPDXRef-[A-Za-z0-9.-]+$")
CREATED = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
CREATOR = re.compile(r"^(Person|Organization|Tool): \S")
CHECKSUM_LENGTHS = {"SHA1": 40, "SHA224": 56, "SHA256": 64, "SHA384": 96, "SHA512": 128, "MD5": 32}
RELATIONSHIPS = {"DESCRIBES", "DESCRIBED_BY", "CONTAINS", "CONTAINED_BY", "DEPENDS_ON", "DEPENDENCY_OF",
                 "GENERATED_FROM", "GENERATES", "STATIC_LINK", "DYNAMIC_LINK", "OTHER"}
NO_VALUE = ("NONE", "NOASSERTION")
# An SPDX licence expression: identifiers, LicenseRef-s, WITH, AND, OR, brackets.
LICENSE_WORD = re.compile(r"^(\(|\)|AND|OR|WITH|[A-Za-z0-9.+-]+)$")


def faults(document, dist=None, name=None):
    found = []

    def fault(text):
        found.append(text)

    def need(obj, key, where):
        value = obj.get(key)
        if value in (None, "", []):
            fault("%s: no %s" % (where, key))
            return None
        return value

    if document.get("spdxVersion") != "SPDX-2.3":
        fault("spdxVersion is %r, not SPDX-2.3" % document.get("spdxVersion"))
    if document.get("dataLicense") != "CC0-1.0":
        fault("dataLicense is %r, not CC0-1.0" % document.get("dataLicense"))
    if document.get("SPDXID") != "SPDXRef-DOCUMENT":
        fault("the document's SPDXID is %r" % document.get("SPDXID"))
    need(document, "name", "document")
    namespace = need(document, "documentNamespace", "document")
    if namespace and (not re.match(r"^[a-z][a-z0-9+.-]*://\S+$", namespace) or "#" in namespace):
        fault("documentNamespace %r is not an absolute URI without #" % namespace)
    info = need(document, "creationInfo", "document") or {}
    created = need(info, "created", "creationInfo")
    if created and not CREATED.match(created):
        fault("creationInfo.created %r is not YYYY-MM-DDThh:mm:ssZ" % created)
    creators = need(info, "creators", "creationInfo") or []
    for creator in creators:
        if not CREATOR.match(creator):
            fault("creator %r is not a Person:, Organization: or Tool:" % creator)

    extracted = {e.get("licenseId") for e in document.get("hasExtractedLicensingInfos", [])
                 if e.get("licenseId") and e.get("extractedText")}
    ids = {"SPDXRef-DOCUMENT"}
    packages = need(document, "packages", "document") or []
    for package in packages:
        ident = package.get("SPDXID", "")
        where = "package %s" % (package.get("name") or ident or "?")
        if not ID.match(ident):
            fault("%s: SPDXID %r" % (where, ident))
        if ident in ids:
            fault("%s: SPDXID %s twice" % (where, ident))
        ids.add(ident)
        need(package, "name", where)
        need(package, "downloadLocation", where)
        need(package, "versionInfo", where)
        if package.get("filesAnalyzed", True) and not package.get("packageVerificationCode"):
            fault("%s: files analysed, but no packageVerificationCode" % where)
        for checksum in package.get("checksums", []):
            algorithm, value = checksum.get("algorithm"), checksum.get("checksumValue", "")
            if algorithm not in CHECKSUM_LENGTHS or not re.fullmatch(
                    "[0-9a-f]{%d}" % CHECKSUM_LENGTHS.get(algorithm, 0), value):
                fault("%s: checksum %s %r" % (where, algorithm, value))
        for key in ("licenseConcluded", "licenseDeclared"):
            expression = need(package, key, where)
            if not expression or expression in NO_VALUE:
                continue
            for word in expression.replace("(", " ( ").replace(")", " ) ").split():
                if not LICENSE_WORD.match(word):
                    fault("%s: %s %r is not a licence expression" % (where, key, expression))
                elif word.startswith("LicenseRef-") and word not in extracted:
                    fault("%s: %s names %s, which hasExtractedLicensingInfos lacks" % (where, key, word))
        need(package, "copyrightText", where)

    relationships = document.get("relationships", [])
    for relation in relationships:
        for key in ("spdxElementId", "relatedSpdxElement"):
            if relation.get(key) not in ids:
                fault("relationship %s: %s %r is no element here" % (relation.get("relationshipType"), key,
                                                                    relation.get(key)))
        if relation.get("relationshipType") not in RELATIONSHIPS:
            fault("relationship type %r" % relation.get("relationshipType"))
    if not any(r.get("spdxElementId") == "SPDXRef-DOCUMENT" and r.get("relationshipType") == "DESCRIBES"
               for r in relationships) and not document.get("documentDescribes"):
        fault("the document describes nothing")

    if dist is not None:
        by_file = {p.get("packageFileName"): p for p in packages if p.get("packageFileName")}
        for path in sorted(pathlib.Path(dist).iterdir()):
            if path.name in ("SHA256SUMS", name) or not path.is_file():
                continue
            package = by_file.get(path.name)
            if package is None:
                fault("%s is not named in the document" % path.name)
                continue
            digest = hashlib.sha256(path.read_bytes()).hexdigest()
            if {"algorithm": "SHA256", "checksumValue": digest} not in package.get("checksums", []):
                fault("%s: the document's SHA-256 is not the file's (%s)" % (path.name, digest))
    return found


def main():
    path = pathlib.Path(sys.argv[1])
    document = json.loads(path.read_text(encoding="utf-8"))
    found = faults(document, sys.argv[2] if len(sys.argv) > 2 else None, path.name)
    for text in found:
        print("spdx: %s: %s" % (path.name, text))
    if found:
        sys.exit(1)
    print("spdx: %s: SPDX 2.3, %d packages, %d relationships" % (
        path.name, len(document["packages"]), len(document.get("relationships", []))))


if __name__ == "__main__":
    main()
