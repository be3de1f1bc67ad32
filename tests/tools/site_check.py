#!/usr/bin/env python3
"""Checks a site written by `quillmap site`: every page parses with libxml2's
HTML parser (xmllint --html; the HTML 4 parser's "Tag ... invalid" notes for
svg, nav and section are not faults), and every local link and anchor
resolves inside the site.

    tests/tools/site_check.py SITE_FOLDER
"""
import html.parser
import os
import re
import subprocess
import sys
import urllib.parse


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name == "id":
                self.ids.add(value)
            if name in ("href", "src") and value is not None:
                self.links.append(value)


def main(root):
    root = os.path.realpath(root)
    pages = {}
    problems = []
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith(".html"):
                path = os.path.join(folder, name)
                run = subprocess.run(["xmllint", "--html", "--noout", path],
                                     capture_output=True, text=True, errors="replace")
                # Each message is "FILE:LINE: HTML parser error : TEXT", then
                # the source line and a caret line.
                for line in run.stderr.splitlines():
                    found = re.match(r"^.*?:(\d+): (HTML parser error|parser error|.*error) : (.*)$", line)
                    if found and not re.match(r"Tag \w+ invalid", found.group(3)):
                        problems.append(f"{path}:{found.group(1)}: {found.group(3)}")
                if run.returncode not in (0, 1):
                    problems.append(f"{path}: xmllint status {run.returncode}")
                parser = Links()
                with open(path, encoding="utf-8") as f:
                    parser.feed(f.read())
                pages[path] = parser
    links = 0
    for path, page in pages.items():
        for link in page.links:
            links += 1
            parts = urllib.parse.urlsplit(link)
            if parts.scheme or parts.netloc:
                problems.append(f"{path}: leaves the site: {link}")
                continue
            target = path if not parts.path else os.path.realpath(
                os.path.join(os.path.dirname(path), urllib.parse.unquote(parts.path)))
            if not target.startswith(root + os.sep):
                problems.append(f"{path}: outside the site: {link}")
            elif not os.path.exists(target):
                problems.append(f"{path}: missing: {link}")
            elif parts.fragment and parts.fragment not in pages.get(target, Links()).ids:
                problems.append(f"{path}: no anchor: {link}")
    for p in problems[:50]:
        print(p)
    print(f"{len(pages)} pages, {links} links, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
