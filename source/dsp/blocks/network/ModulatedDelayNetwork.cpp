/*
 * Gives the eight- and sixteen-line networks their process: each hands vectorClones::run a lambda
 * that calls processInserting with NoLineInsert, so the damped line values go on to the two-band
 * decay unchanged. The AVX2 or baseline copy is chosen per call, from a flag tested once.
 */
#include "dsp/blocks/network/ModulatedDelayNetwork.h"
#include "dsp/blocks/lanes/VectorClones.h"

namespace vlm
{
    namespace
    {
        // The plain networks' loops, compiled for AVX2 as well (VectorClones.h).
        void processEightLines (ModulatedDelayNetwork<8>& network, const float* mid, const float* side, int n,
                                float* left, float* right) noexcept
        {
            // Counts and pointers are captured by value and the network by reference, so each copy
            // keeps them in registers.
            vectorClones::run ([&network, mid, side, n, left, right] () VELMORA_LOOP
            {
                network.processInserting (mid, side, n, left, right, NoLineInsert {});
            });
        }

        void processSixteenLines (ModulatedDelayNetwork<16>& network, const float* mid, const float* side, int n,
                                  float* left, float* right) noexcept
        {
            vectorClones::run ([&network, mid, side, n, left, right] () VELMORA_LOOP
            {
                network.processInserting (mid, side, n, left, right, NoLineInsert {});
            });
        }
    }

    template <>
    void ModulatedDelayNetwork<8>::process (const float* mid, const float* side, int n, float* left, float* right) noexcept
    {
        // The specialisation only forwards, so the loop's AVX2 copy lives in a plain function.
        processEightLines (*this, mid, side, n, left, right);
    }

    template <>
    void ModulatedDelayNetwork<16>::process (const float* mid, const float* side, int n, float* left, float* right) noexcept
    {
        processSixteenLines (*this, mid, side, n, left, right);
    }
}
