#!/usr/bin/env python3
"""Checks that the files compiled in unity batches also compile on their own.

A unity batch (VANTOR_UNITY_BUILD) compiles its files as one: a file that uses a type or a helper
without including its header compiles there when an earlier file of its batch included it, and fails
with the batches off, or when a new file moves the batches. This check compiles such files alone with
clang's -fsyntax-only (parsing and checking, no code), with the flags of their batch in the build
folder's compile_commands.json, through a ninja file of its own (build/test/includes-check): a file
checked once is checked again only when it, a header it includes, or its flags changed.

Compiling every batched file alone costs about what a build with the batches off costs the compiler's
front end (README, Build time), so by default only what a change can break is checked: the batched
files that differ from the base commit (new, changed or untracked) and those that include, directly
or not, a header that lost one of its #include lines since then. The base is the merge base with
main, or on main itself the commit before HEAD; --base COMMIT names another, --all checks every
batched file. The first file of a batch is never checked again: the build compiled it with nothing
before it.

--compiler CXX compiles the files alone with CXX in place of the build's compiler (the flags are the
same), the first file of each batch too: `--compiler g++` keeps the changed files compiling with GCC
as well, which the clang build does not show, for little more than the check costs anyway. GCC's
-Winit-list-lifetime (an initializer list's array read after its end) is an error there.

    scripts/check-includes.py BUILD_DIR [--jobs N] [--base COMMIT | --all] [--compiler CXX]
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys

UNITY_SOURCE = re.compile(r"/Unity/unity_[0-9]+_cxx\.cxx$")
UNITY_MEMBER = re.compile(r'^#include "([^"]+)"$', re.M)
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANY_INCLUDE = re.compile(r"^\s*#\s*include\s+([<\"][^>\"]+[>\"])", re.M)


def git(root, *args):
    return subprocess.run(["git", "-C", root, *args], capture_output=True, text=True, check=True).stdout


def standalone_command(command, compiler=None):
    """The batch's compile command for one file alone: no ccache, output, sanitizers or code."""
    args = shlex.split(command)
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    kept = [compiler or args[0]]
    if compiler and "g++" in os.path.basename(compiler):
        kept.append("-Werror=init-list-lifetime")
    # The precompiled header (clang: -Xclang -include-pch -Xclang H.pch -Xclang -include -Xclang H)
    # would hide a missing include, and GCC cannot read it.
    rest = []
    i = 1
    while i < len(args):
        if args[i] == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") \
                and args[i + 2] == "-Xclang":
            i += 4
        else:
            rest.append(args[i])
            i += 1
    skip = False
    for arg in rest:
        if skip:
            skip = False
        elif arg in ("-o", "-c"):
            skip = True
        elif arg.startswith(("-fsanitize", "-fno-sanitize", "-O", "-g")):
            pass
        else:
            kept.append(arg)
    return kept


def batched_files(entries, compiler=None):
    """(source, command) of every batched file after the first of its batch, or of every one with
    another compiler (the commands name every path in full, so they run from anywhere)."""
    result = []
    for entry in entries:
        if not UNITY_SOURCE.search(entry["file"]):
            continue
        with open(entry["file"]) as f:
            members = UNITY_MEMBER.findall(f.read())
        base = standalone_command(entry["command"], compiler)
        for source in members if compiler else members[1:]:
            result.append((os.path.realpath(source), base))
    return result


def include_dirs(entries, root):
    dirs = set()
    for entry in entries:
        for arg in shlex.split(entry["command"]):
            if arg.startswith("-I"):
                path = os.path.realpath(arg[2:])
                if path == root or path.startswith(root + os.sep):
                    dirs.add(path)
    return sorted(dirs)


def includers(root, dirs, headers):
    """The tracked files that include one of the headers, directly or through other headers."""
    if not headers:
        return set()  # the usual case: the include graph of the whole tree is not needed
    tracked = [os.path.join(root, p) for p in git(root, "ls-files", "*.cpp", "*.h").split()]
    included_by = {}
    # Every include name is tried in the includer's folder and in each include folder: hundreds of
    # thousands of candidate paths, most of which do not exist. Only an existing one can be a header,
    # so each is looked at once (stat) before its symbolic links are resolved (realpath, a stat per
    # path component).
    # A header that was deleted exists no more, yet its includers are named all the same.
    gone = {h for h in headers if not os.path.exists(h)}
    real = {}
    for path in tracked:
        if not os.path.isfile(path):
            continue  # deleted in the work tree, not yet in the index: it includes nothing now
        with open(path, errors="replace") as f:
            names = QUOTED_INCLUDE.findall(f.read())
        for name in names:
            for d in [os.path.dirname(path)] + dirs:
                candidate = os.path.join(d, name)
                target = real.get(candidate)
                if target is None:
                    if os.path.isfile(candidate):
                        target = os.path.realpath(candidate)
                    elif gone and os.path.normpath(candidate) in gone:
                        target = os.path.normpath(candidate)
                    else:
                        target = ""
                    real[candidate] = target
                if target:
                    included_by.setdefault(target, set()).add(path)
    seen, todo = set(), list(headers)
    while todo:
        for user in included_by.get(todo.pop(), ()):
            if user not in seen:
                seen.add(user)
                todo.append(user)
    return seen


def changed_files(root, base, dirs):
    """Files that differ from base and files that include a header that lost an #include line."""
    changed = {os.path.join(root, p) for p in git(root, "diff", "--name-only", base, "--").split()}
    changed |= {os.path.join(root, p) for p in git(root, "ls-files", "--others", "--exclude-standard").split()}
    lost = []
    for path in changed:
        if not path.endswith(".h"):
            continue
        rel = os.path.relpath(path, root)
        try:
            before = set(ANY_INCLUDE.findall(git(root, "show", f"{base}:{rel}")))
        except subprocess.CalledProcessError:
            continue  # new since base
        after = set()
        if os.path.exists(path):
            with open(path, errors="replace") as f:
                after = set(ANY_INCLUDE.findall(f.read()))
        if before - after:
            lost.append(os.path.realpath(path))
    return {os.path.realpath(p) for p in changed} | includers(root, dirs, lost)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--jobs", default=str(os.cpu_count()))
    group = parser.add_mutually_exclusive_group()
    group.add_argument("--base")
    group.add_argument("--all", action="store_true")
    parser.add_argument("--compiler")
    args = parser.parse_args()

    root = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    build = os.path.realpath(args.build)
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    files = batched_files(entries, args.compiler)
    if not files:
        sys.exit(f"{build}: no unity batch in compile_commands.json (configure with VANTOR_UNITY_BUILD=ON)")
    if not args.all:
        base = args.base
        if base is None:
            head = git(root, "rev-parse", "HEAD").strip()
            main_ref = subprocess.run(["git", "-C", root, "rev-parse", "--verify", "-q", "main"],
                                      capture_output=True, text=True).stdout.strip()
            base = git(root, "merge-base", "HEAD", main_ref).strip() if main_ref else head
            if base == head:
                base = "HEAD~1"
        if subprocess.run(["git", "-C", root, "rev-parse", "--verify", "-q", base + "^{commit}"],
                          capture_output=True).returncode != 0:
            print(f"no commit {base} (a shallow clone?): every batched file is compiled alone")
        else:
            wanted = changed_files(root, base, include_dirs(entries, root))
            print(f"the batched files changed since {base}, or including a header that lost an #include "
                  f"line since then, compiled alone")
            files = [f for f in files if f[0] in wanted]
    with_compiler = f" with {args.compiler}" if args.compiler else ""
    print(f"{len(files)} batched files to compile alone{with_compiler} (unchanged ones checked before are skipped)")

    out_dir = os.path.join(build, "includes-check")
    os.makedirs(out_dir, exist_ok=True)
    lines = [
        "# Generated by scripts/check-includes.py: batched files compiled alone.",
        "rule alone",
        "  command = $cmd -fsyntax-only -MD -MF $out.d $in && touch $out",
        "  depfile = $out.d",
        "  deps = gcc",
        "  description = alone: $in",
        "",
    ]
    for source, command in files:
        stamp = os.path.relpath(source, root).replace("/", "_") + ".ok"
        lines += [f"build {stamp}: alone {source}", f"  cmd = {' '.join(shlex.quote(a) for a in command)}", ""]
    lines += ["build all: phony " + " ".join(os.path.relpath(s, root).replace("/", "_") + ".ok" for s, _ in files),
              "default all", ""]
    with open(os.path.join(out_dir, "build.ninja"), "w") as f:
        f.write("\n".join(lines))
    # -k 0: every file that does not compile alone is listed, not only the first.
    return subprocess.call(["ninja", "-C", out_dir, "-j", args.jobs, "-k", "0", "--quiet"])


if __name__ == "__main__":
    sys.exit(main())
