# Shared by scripts/run, scripts/test, scripts/bench and scripts/paquet:
# installs what is missing, then configures and builds in build/.

racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# To build and run the program.
paquets=(cmake g++ make qt6-base-dev qt6-translations-l10n libgl-dev zlib1g-dev fonts-dejavu-core fonts-liberation2)
# The tests also check the desktop entry and the AppStream file.
paquets_tests=(desktop-file-utils appstream)
# CPack looks up the package's dependencies with these.
paquets_paquet=(dpkg-dev file)

# Installs the build's packages and those given, when missing.
installe_dependances() {
    local manquants=()
    local p
    for p in "${paquets[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            manquants+=("$p")
    done
    [ ${#manquants[@]} -eq 0 ] && return 0
    echo "Installation de : ${manquants[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}"
}

# The clang runtime (libFuzzer, sanitizers) of the clang installed, whatever its version.
paquet_runtime_clang() {
    local version
    version="$(clang --version | sed -n 's/.*clang version \([0-9]\+\).*/\1/p' | head -n 1)"
    if [ -z "$version" ]; then
        echo "Version de clang introuvable dans « clang --version »." >&2
        return 1
    fi
    echo "libclang-rt-$version-dev"
}

# Configures build/ and builds; arguments go to cmake --build (--target rangix).
# Warnings fail the build here, where the compiler is the one the sources are written for.
construit() {
    cmake -S "$racine" -B "$racine/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANGIX_WERROR=ON \
        >/dev/null
    cmake --build "$racine/build" -j"${RANGIX_TACHES:-$(nproc)}" "$@"
}
