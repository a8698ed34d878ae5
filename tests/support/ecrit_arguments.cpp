#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2)
        return 1;
    std::ofstream sortie(argv[1], std::ios::binary);
    for (int i = 2; i < argc; ++i)
        sortie << argv[i] << '\n';
    return 0;
}
