# Shared by scripts/run, scripts/test and scripts/bench: installs what is
# missing, then configures and builds in build/.

racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
paquets=(cmake g++ make qt6-base-dev qt6-translations-l10n libgl-dev fonts-dejavu-core fonts-liberation2)

installe_dependances() {
    local manquants=()
    local p
    for p in "${paquets[@]}"; do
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

construit() {
    cmake -S "$racine" -B "$racine/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$racine/build" -j"${RANGIX_TACHES:-$(nproc)}"
}
