#!/usr/bin/python3
# The file manager on a private session bus: org.freedesktop.FileManager1 whose ShowItems
# appends each item it is asked to show to a record file, one per line.
# Usage: file_manager_standin.py <record> <ready file>
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.FileManager1"


class FileManager(dbus.service.Object):
    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        with open(sys.argv[1], "a", encoding="utf-8") as record:
            for uri in uris:
                record.write(uri + "\n")


DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
name = dbus.service.BusName(NAME, bus)
FileManager(bus, "/org/freedesktop/FileManager1")
open(sys.argv[2], "w").close()
GLib.MainLoop().run()
