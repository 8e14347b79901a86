#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. Idempotent: when every
# package is present it prints nothing and touches nothing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libpng-dev libcli11-dev nlohmann-json3-dev
  libcpp-httplib-dev                          # the stand-in's web mode (HTTP server)
  libx11-dev libxext-dev libxtst-dev libx11-xcb-dev  # Xlib, and xcb requests on its connection
  libxdamage-dev                              # where the screen is drawn on
  libwxgtk3.2-dev libgtk-3-dev                # the desktop program (wxWidgets on GTK 3)
  xvfb xauth openbox xdotool x11-utils
  trayer                                      # a notification area for the tray icon's tests
  fonts-liberation                            # the main window's text font
  fonts-dejavu-core librsvg2-bin imagemagick  # tools/pictures: rendering the window's pictures
  clang-14 libclang-rt-14-dev                 # the fuzz targets (libFuzzer)
  dpkg-dev file                               # the Debian package (CPack, dpkg-shlibdeps)
  desktop-file-utils appstream lintian        # checks of the package's contents
  chromium firefox-esr                        # the browser end-to-end tests
  g++-mingw-w64-x86-64-posix wine wine64      # the Windows build (`make windows`) and its tests
  libstb-dev                                  # its PNG codec (stb_image, header only)
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
