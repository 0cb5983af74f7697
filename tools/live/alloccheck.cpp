// Counts the operator new calls made on the audio thread inside the process callback and
// reports them at exit ("callback allocations: N"), for the allocation test.
#include "liveengine.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<unsigned long> g_nCallbackAllocations{0};

void* countedAlloc (std::size_t size) noexcept
{
	if (korvessa::live::CLiveEngine::t_nInCallback > 0)
		++g_nCallbackAllocations;
	return std::malloc (size != 0 ? size : 1);
}

struct CReport
{
	~CReport () { std::fprintf (stderr, "callback allocations: %lu\n", g_nCallbackAllocations.load ()); }
} g_Report;

} // namespace

void* operator new (std::size_t size)
{
	if (void* p = countedAlloc (size))
		return p;
	throw std::bad_alloc ();
}
void* operator new[] (std::size_t size)
{
	return operator new (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
	return countedAlloc (size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
	return countedAlloc (size);
}
void operator delete (void* p) noexcept
{
	std::free (p);
}
void operator delete[] (void* p) noexcept
{
	std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
	std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
	std::free (p);
}
