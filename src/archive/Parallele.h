#pragma once

#include <functional>

// Work cut in parts that run side by side on a shared pool of threads, as
// many as the machine has cores, whatever the number of callers. The calling
// thread works too, and waits only for parts already running: a part may cut
// its own work again without the pool ever filling with threads that wait.
class Parallele {
public:
    // Beyond this, more parts save nothing here: the pages they write for the
    // first time cost the system as much with four threads as with eight.
    static constexpr int PartiesAuPlus = 4;

    // How many parts a large piece of work is worth cutting into here.
    static int parties();
    // Runs travail(0) to travail(parties - 1) and returns once all are done;
    // the first error a part raises is raised again here.
    static void execute(int parties, const std::function<void(int)>& travail);
};
