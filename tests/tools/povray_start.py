"""Runs POV-Ray 3.7 for the test tools, again when it failed to start.

POV-Ray 3.7's front end waits three seconds of wall-clock time for its worker
thread to report that it has started. When it hears nothing in that time it
prints "Timed out waiting for worker thread startup" and exits 1, before it
has read the scene. On a busy machine (ctest -j2 beside a benchmark) that
happens now and then, and it says nothing about the scene, so such a run is
started again, up to RETRIES times. Every other outcome is returned as it is."""

import subprocess

STARTUP_TIMEOUT = "Timed out waiting for worker thread startup"
RETRIES = 3


def did_not_start(run):
    """Whether a finished POV-Ray run ended before it began, for want of time."""
    said = (run.stdout or "") + (run.stderr or "")
    if isinstance(said, bytes):
        said = said.decode(errors="replace")
    return run.returncode != 0 and STARTUP_TIMEOUT in said


def run_povray(command, **options):
    """subprocess.run(command, **options), started again while POV-Ray fails
    to start. Returns the last run and how many runs before it did not start."""
    for restarts in range(RETRIES + 1):
        run = subprocess.run(command, **options)
        if restarts == RETRIES or not did_not_start(run):
            return run, restarts
