#!/bin/sh
# A quick system browser for runs against the stand-in, whose sign-in approves at once: it
# only follows the redirects to the loopback receiver.
exec curl -s -L --max-redirs 5 --max-time 20 -o /dev/null "$1"
