#pragma once
// Where components live. A frame calls every component with per-frame work, in hierarchy order; spread
// through the general heap among names, objects and lists, each call of a large scene is a cache and TLB
// miss. Components are instead carved, by size, from large blocks of their own, so components made one
// after another (a scene being built) sit next to one another and a frame walks them nearly in order.
#include <cstddef>

namespace th::component_memory {

void* allocate(std::size_t size);
void release(void* block, std::size_t size);

}  // namespace th::component_memory
