// Assigns and then reads N distinct variables straight through the store, so
// that the time measured is the store's own. The names are Var0, VarSTEP,
// Var2*STEP, ...: a row whose numbers step by a power of two must cost what
// a row of neighbours costs. Usage: store_bench N [STEP]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "expr/variable_store.h"
#include "interpreter.h"
#include "platform/fake_platform.h"

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    long long step = argc > 2 ? std::atoll(argv[2]) : 1;
    korven::FakePlatform platform;
    korven::Interpreter in(platform);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) korven::assignVariable(in, "Var" + std::to_string(i * step), std::to_string(i));
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum += std::stoll(korven::lookupVariable(in, "VAR" + std::to_string(i * step)));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d variables, step %lld: %.4f s (sum %lld)\n", count, step, seconds, sum);
    return 0;
}
