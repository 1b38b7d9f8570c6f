// SPDX-License-Identifier: MIT
// A preload library that counts heap allocations (every malloc, calloc,
// realloc and aligned allocation of the process) and frames (calls to
// glXSwapBuffers). On SIGUSR1 it writes "allocations: N frames: M" to
// standard error.
#include <atomic>
#include <csignal>
#include <cstddef>

#include <dlfcn.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {

std::atomic<unsigned long> allocations;
std::atomic<unsigned long> frames;

// Appends the decimal digits of value to text at end.
std::size_t appendNumber(char* text, std::size_t end, unsigned long value)
{
    char digits[24];
    int length = 0;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (length > 0) {
        text[end++] = digits[--length];
    }
    return end;
}

std::size_t appendText(char* text, std::size_t end, const char* words)
{
    while (*words != '\0') {
        text[end++] = *words++;
    }
    return end;
}

// Writes both counts with write(2) alone, as a signal handler must.
void reportAllocations(int /*signal*/)
{
    char text[96];
    std::size_t end = appendText(text, 0, "allocations: ");
    end = appendNumber(text, end, allocations.load());
    end = appendText(text, end, " frames: ");
    end = appendNumber(text, end, frames.load());
    text[end++] = '\n';
    // Best effort: there is nothing to do about a report that cannot be written.
    const ssize_t written = write(STDERR_FILENO, text, end);
    static_cast<void>(written);
}

__attribute__((constructor)) void installReport()
{
    std::signal(SIGUSR1, reportAllocations);
}

} // namespace

extern "C" {

void* malloc(std::size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size)
{
    ++allocations;
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size)
{
    ++allocations;
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size)
{
    *block = memalign(alignment, size);
    return *block != nullptr ? 0 : 12; // ENOMEM
}

// GLUT swaps through here once a frame.
void glXSwapBuffers(void* display, unsigned long drawable)
{
    using Swap = void (*)(void*, unsigned long);
    static const auto realSwap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    ++frames;
    realSwap(display, drawable);
}

} // extern "C"
