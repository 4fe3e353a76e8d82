#pragma once
// Work on a long list split into parts that run at the same time.

#include <thread>
#include <vector>

namespace korv {

// Calls run(part) for every part from 0 to parts - 1: part 0 on the calling thread, the others
// on threads of their own; returns when all have ended.
template <typename Run> void runinparts(int parts, Run &&run)
{
    std::vector<std::thread> workers;
    for (int part = 1; part < parts; ++part)
        workers.emplace_back([&run, part] { run(part); });
    run(0);
    for (std::thread &t : workers)
        t.join();
}

} // namespace korv
