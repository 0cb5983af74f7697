// Even cost: the cycles of each sample position within a 64-sample block, the mean over many
// blocks (the time stamp counter's own cost subtracted), printed as a histogram, with the
// mean and the worst position relative to the mean as benchmark counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include <x86intrin.h>

namespace positioncost {

// The time stamp counter read in program order (lfence on both sides), so that the work of
// one sample is not overlapped with the next by out-of-order execution.
inline uint64_t stamp ()
{
	_mm_lfence ();
	const uint64_t t = __rdtsc ();
	_mm_lfence ();
	return t;
}

// Runs step(n) for n = 0, 1, 2, ... over nBlocks blocks of nBlock samples, timing each call.
// The counter ticks coarsely on some machines, so each position takes the mean over the
// blocks (the phase of the ticks varies from block to block), leaving out the slowest 2 %
// (interrupts, preemption).
template <class Step>
void measure (benchmark::State& state, const char* pTitle, int nBlock, int nBlocks, Step&& step)
{
	std::vector<std::vector<uint64_t>> cost (nBlock, std::vector<uint64_t> (nBlocks));
	std::vector<uint64_t> overhead (nBlocks);
	std::vector<unsigned> jitter (nBlocks);
	std::mt19937 rng (9);
	for (unsigned& j : jitter)
		j = rng () % 97;
	for (auto _ : state)
	{
		for (int b = 0; b < nBlocks; ++b)
		{
			// A short wait of varying length before each block, so that the counter's ticks
			// fall at a different phase of the block each time and their mean is unbiased.
			for (volatile int w = 0; w < static_cast<int> (jitter[b]); w = w + 1)
			{}
			const uint64_t t0 = stamp ();
			overhead[b] = stamp () - t0;
			for (int k = 0; k < nBlock; ++k)
			{
				const uint64_t t1 = stamp ();
				step (b * nBlock + k);
				cost[k][b] = stamp () - t1;
			}
		}
	}
	const auto trimmedMean = [] (std::vector<uint64_t> v) {
		std::sort (v.begin (), v.end ());
		const size_t kept = v.size () - v.size () / 50;
		double sum = 0.0;
		for (size_t i = 0; i < kept; ++i)
			sum += static_cast<double> (v[i]);
		return sum / static_cast<double> (kept);
	};
	const double base = trimmedMean (overhead);
	std::vector<double> perPosition (nBlock);
	double mean = 0.0, worst = 0.0;
	for (int k = 0; k < nBlock; ++k)
	{
		perPosition[k] = std::max (0.0, trimmedMean (cost[k]) - base);
		mean += perPosition[k] / nBlock;
		worst = std::max (worst, perPosition[k]);
	}
	std::printf ("%s: cost per sample position (time stamp ticks, mean of %d blocks):\n", pTitle, nBlocks);
	for (int k = 0; k < nBlock; ++k)
		std::printf ("  %2d %6.0f %s\n", k, perPosition[k],
		             std::string (static_cast<size_t> (40.0 * perPosition[k] / worst), '#').c_str ());
	state.counters["mean_ticks"] = mean;
	state.counters["max_over_mean"] = worst / mean;
}

} // namespace positioncost
