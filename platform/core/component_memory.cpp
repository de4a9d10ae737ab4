#include "platform/core/component_memory.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TRAILHAUL_COMPONENT_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRAILHAUL_COMPONENT_BLOCKS 0
#endif
#endif
#ifndef TRAILHAUL_COMPONENT_BLOCKS
#define TRAILHAUL_COMPONENT_BLOCKS 1
#endif

namespace th::component_memory {

#if !TRAILHAUL_COMPONENT_BLOCKS
// The address sanitizer must see every component block on its own to catch a use after destruction.
void* allocate(std::size_t size) { return ::operator new(size); }
void release(void* block, std::size_t) { ::operator delete(block); }
#else
namespace {

constexpr std::size_t kGrain = 16;          // every block is aligned like a plain new
constexpr std::size_t kLargest = 1024;      // larger components come from the general heap
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kClasses = kLargest / kGrain;

struct FreeBlock {
    FreeBlock* next;
};

struct SizeClass {
    FreeBlock* free = nullptr;
    char* bump = nullptr;  // the rest of the newest chunk, handed out in address order
    char* end = nullptr;
};

struct Pool {
    std::mutex mutex;  // components are made on the main thread; the lock only keeps a stray one safe
    std::array<SizeClass, kClasses> classes{};
    std::vector<void*> chunks;
};

// Never destroyed: components held by statics may be freed after every other static is gone.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t rounded = (classOf(size) + 1) * kGrain;
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[classOf(size)];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    if (c.bump == nullptr || static_cast<std::size_t>(c.end - c.bump) < rounded) {
        char* chunk = static_cast<char*>(::operator new(kChunkBytes));
        p.chunks.push_back(chunk);
        c.bump = chunk;
        c.end = chunk + kChunkBytes - kChunkBytes % rounded;
    }
    void* block = c.bump;
    c.bump += rounded;
    return block;
}

void release(void* block, std::size_t size) {
    if (!block) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    Pool& p = pool();
    std::lock_guard lock(p.mutex);
    SizeClass& c = p.classes[classOf(size)];
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.free;
    c.free = b;
}
#endif

}  // namespace th::component_memory
