# The release of PROJECT_VERSION: change them together. Both packages, the
# game's and the lobby's (packaging/lobby), take them from here.
set(VESPERKIN_RELEASE_DATE 2026-12-15)
set(VESPERKIN_RELEASE_TIME "Tue, 15 Dec 2026 00:00:00 +0000")
set(VESPERKIN_MAINTAINER "Vesperkin maintainers <maintainers@users.noreply.c-seed-398b5056.example>")
# Stand-ins until the game has a home on the web; the metainfo names them.
set(VESPERKIN_HOMEPAGE https://vesperkin.example)
set(VESPERKIN_APPSTREAM_ID example.vesperkin.Vesperkin)
