# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the rigs and test scripts: a test that cannot run here for want of a tool names the
# tool and its Debian package and exits 77, which CTest counts as a skip (and under CI=true as a
# failure, see cmake/tests.cmake).

# skip <reason>: ends the test as skipped.
skip() {
  echo "SKIP: $*" >&2
  exit 77
}

# The Debian package of each tool the tests ask for; the packages are in tools/packages/.
package_of() {
  case $1 in
    Xvfb) echo xvfb ;;
    icewm | xdotool | file | icotool | unzip) echo "$1" ;;
    xprop | xwininfo | xdpyinfo) echo x11-utils ;;
    import | convert | compare) echo imagemagick ;;
    dbus-run-session | dbus-send | dbus-monitor) echo dbus ;;
    gdbus | gio) echo libglib2.0-bin ;;
    /usr/libexec/at-spi-bus-launcher) echo at-spi2-core ;;
    python3:dbus) echo python3-dbus ;;
    python3:gi) echo python3-gi ;;
    kwin_wayland) echo kwin-wayland ;;
    weston | weston-screenshooter) echo weston ;;
    Xwayland) echo xwayland ;;
    /usr/lib/\*/qt6/plugins/platforms/libqwayland-generic.so) echo qt6-wayland ;;
    python3:dbusmock) echo python3-dbusmock ;;
    python3:fusepy) echo python3-fusepy ;;
    fusermount) echo fuse3 ;;
    pulseaudio) echo pulseaudio ;;
    pactl) echo pulseaudio-utils ;;
    amixer) echo alsa-utils ;;
    /usr/lib/\*/faketime/libfaketime.so.1) echo faketime ;;
    /usr/share/fonts/truetype/liberation) echo fonts-liberation ;;
    /usr/share/fonts/truetype/dejavu) echo fonts-dejavu-core ;;
    desktop-file-validate) echo desktop-file-utils ;;
    appstreamcli) echo appstream ;;
    man) echo man-db ;;
    unshare | mcookie) echo util-linux ;;
    xauth) echo xauth ;;
    cpack) echo cmake ;;
    dpkg-deb) echo dpkg ;;
    dpkg-shlibdeps | dpkg-buildflags) echo dpkg-dev ;;
    lintian) echo lintian ;;
    hardening-check) echo devscripts ;;
    readelf | objdump) echo binutils ;;
    git) echo git ;;
    wine | wineboot | wineserver | winepath) echo wine ;;
    *) return 1 ;;
  esac
}

# have <tool>: a command on PATH, a file (a pattern is matched), or python3:MODULE, a module the
# system's /usr/bin/python3 imports (another python3 may come first on PATH).
have() {
  case $1 in
    python3:*) /usr/bin/python3 -c "import ${1#python3:}" 2>/dev/null ;;
    /*) compgen -G "$1" >/dev/null ;;
    *) command -v "$1" >/dev/null ;;
  esac
}

# need <tool>...: skips the test unless every tool is there.
need() {
  local tool package
  for tool in "$@"; do
    # Asked every time, so that a tool new to the tests is added to the table before it is missing.
    if ! package=$(package_of "$tool"); then
      echo "need: no Debian package is known for $tool; add it to tools/need.sh" >&2
      exit 2
    fi
    have "$tool" || skip "$tool is missing (Debian package $package)"
  done
}
