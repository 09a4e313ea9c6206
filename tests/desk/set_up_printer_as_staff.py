#!/usr/bin/python3
"""Sets the running desk's printer up as the staff would, through its accessible controls (AT-SPI):
"Set up" on the missing-printer banner, the network connection, the printer's address typed by hand,
a test page, then the answer. With --odd-characters the first test page is answered "odd characters"
and the advice's other type is tried before the yes. Usage:
set_up_printer_as_staff.py ADDRESS PORT [--odd-characters] [--shots DIR]. Exits 0 once saved."""

import os
import subprocess
import sys

from set_up_as_staff import click, control, desk, find, press, tab_to, type_into, wait_for

def shot(folder, name):
    if folder:
        subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")], check=False)


def main():
    args = sys.argv[1:]
    odd = "--odd-characters" in args
    shots = None
    if "--shots" in args:
        shots = args[args.index("--shots") + 1]
    address, port = args[0], args[1]
    wait_for("desk on the accessibility bus", desk)
    set_up = control("push button", "Set up")
    shot(shots, "e2e-0-dashboard")
    click(set_up)
    shot(shots, "e2e-1-connection")
    press("push button", "Network (Wi-Fi or cable)")
    # Started on the loopback alone, the search ends with nothing found.
    control("label", "No printer found automatically.")
    shot(shots, "e2e-2-network")
    type_into("text", "IP address", address)
    type_into("text", "Port", port)
    click(tab_to("push button", "Use this address"))
    control("push button", "Print a test page")
    shot(shots, "e2e-3-type-and-paper")
    click(tab_to("push button", "Print a test page"))
    control("push button", "Yes, save this printer")
    shot(shots, "e2e-4-result")
    if odd:
        click(tab_to("push button", "No, odd characters or an incomplete receipt"))
        target = wait_for("the other type", lambda: find(desk(), "push button", 'Try "STAR (TSP100…)"'))
        shot(shots, "e2e-5-advice")
        click(target)
        control("push button", "Yes, save this printer")
        shot(shots, "e2e-6-corrected")
    click(tab_to("push button", "Yes, save this printer"))
    control("push button", "Menu")
    shot(shots, "e2e-7-dashboard")


if __name__ == "__main__":
    main()
