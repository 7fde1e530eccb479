#!/usr/bin/env python3
"""Writes the binary property-list fixtures beside this script.

The *.bplist files are the binary forms of XML plists from the MIT-licensed folders of the shared
test data (BlueWallet, Maccy); types.bplist holds one value of every type. Run it again only when
the fixtures must change, and commit the bytes. From the checkout, with the shared test data
beside it (the default when no folder is given and VELMO_TESTDATA_DIR is not set):

    tests/platform/plist/make_fixtures.py ../shared/testdata
"""
import datetime
import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))

# fixture name -> path below the shared test data folder
FROM_XML = {
    "bluewallet-privacyinfo.bplist": "xcode-projects/BlueWallet__BlueWallet/ios/PrivacyInfo.xcprivacy",
    "bluewallet-info.bplist": "xcode-projects/BlueWallet__BlueWallet/ios/BlueWallet/Info.plist",
    "maccy-info.bplist": "xcode-projects/p0deje__Maccy/Maccy/Info.plist",
    "maccy-entitlements.bplist": "xcode-projects/p0deje__Maccy/Maccy/Maccy.entitlements",
}

TYPES = {
    "ascii": "Maccy",
    "utf16": "Grüße 👍",
    "long": "a string longer than fifteen characters",
    "empty": "",
    "count": list(range(20)),
    "negative": -42,
    "large": 2**40,
    "real": 2.5,
    "date": datetime.datetime(2001, 1, 1, 1, 0, 0),
    "data": bytes(range(18)),
    "yes": True,
    "no": False,
    "uid": plistlib.UID(7),
    "nested": {"inner": [{}, []]},
}


def main():
    testdata = sys.argv[1] if len(sys.argv) > 1 else os.environ.get(
        "VELMO_TESTDATA_DIR", os.path.join(CHECKOUT, "..", "shared", "testdata"))
    for name, relative in FROM_XML.items():
        with open(os.path.join(testdata, relative), "rb") as source:
            value = plistlib.load(source)
        with open(os.path.join(HERE, name), "wb") as out:
            plistlib.dump(value, out, fmt=plistlib.FMT_BINARY, sort_keys=False)
    with open(os.path.join(HERE, "types.bplist"), "wb") as out:
        plistlib.dump(TYPES, out, fmt=plistlib.FMT_BINARY, sort_keys=False)


if __name__ == "__main__":
    main()
