#!/usr/bin/env python3
"""The C++ map generator and path finder (through `mapdump`) against the Python reference (mapref.py):
for every map setting of each prototype folder and a few hundred seeds, the check value, the obstacle
grid, the items, the ground grid, the dynamic objects and (for every tenth seed) paths must agree.

    map_agreement.py MAPDUMP MAPREF_DIR WORKING_DIR FOLDER...
"""

import concurrent.futures
import io
import os
import subprocess
import sys
import contextlib

SEEDS_PER_SETTING = 60


def seeds():
    """Fixed seeds: small ones, the extremes and a spread drawn by a plain LCG."""
    result = [1, 2, 3, 12345, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]
    value = 2463534242
    while len(result) < SEEDS_PER_SETTING:
        value = (value * 1664525 + 1013904223) & 0xFFFFFFFF
        result.append(value or 1)
    return result


def main(argv):
    mapdump, mapref_dir, working_dir, folders = argv[1], argv[2], argv[3], argv[4:]
    sys.path.insert(0, mapref_dir)
    import mapref  # noqa: E402

    os.chdir(working_dir)
    jobs = []
    for folder in folders:
        repository = mapref.Repository(folder)
        if not repository.settings:
            print("no map settings in " + folder)
            return 1
        for setting in repository.settings:
            for index, seed in enumerate(seeds()):
                path_seed = str(seed ^ 0x5EED) if index % 10 == 0 else None
                jobs.append((folder, setting.id, seed, path_seed))

    def run_cpp(job):
        folder, ident, seed, path_seed = job
        command = [mapdump, folder, str(ident), str(seed)] + ([path_seed] if path_seed else [])
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    def run_python(job):
        folder, ident, seed, path_seed = job
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            code = mapref.main(["mapref", folder, str(ident), str(seed)] + ([path_seed] if path_seed else []))
        return code, out.getvalue()

    passed = failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        cpp_results = pool.map(run_cpp, jobs)
        for job, (code, cpp_out, cpp_err) in zip(jobs, cpp_results):
            py_code, py_out = run_python(job)
            label = "%s setting %d seed %d" % job[:3]
            if code != 0 or py_code != 0:
                failed += 1
                print("FAIL %s: exit codes %d (C++) and %d (Python)\n%s" % (label, code, py_code, cpp_err[-2000:]))
                continue
            if cpp_out == py_out:
                passed += 1
                continue
            failed += 1
            cpp_lines, py_lines = cpp_out.split("\n"), py_out.split("\n")
            for number, (a, b) in enumerate(zip(cpp_lines, py_lines)):
                if a != b:
                    print("FAIL %s, line %d:\n  C++:    %s\n  Python: %s" % (label, number + 1, a[:300], b[:300]))
                    break
            else:
                print("FAIL %s: %d lines (C++) against %d (Python)" % (label, len(cpp_lines), len(py_lines)))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
