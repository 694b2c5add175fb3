#!/bin/sh
# Writes the RTF documents of an independent producer that the reader tests load.
set -e
cd "$(dirname "$0")"
pandoc -s -f markdown -t rtf invoice_note.md -o invoice_note.rtf
