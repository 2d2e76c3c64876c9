"""Runs a source check over a small tree of files written for a test."""

import io
import os
import tempfile
from contextlib import redirect_stdout


def run_check(main, name, files):
    """Writes files ({relative path: text}) into a fresh folder, runs the
    check's main over it and returns its exit code and what it printed."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with redirect_stdout(out):
            code = main([name, root])
        return code, out.getvalue()
