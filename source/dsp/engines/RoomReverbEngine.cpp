/*
 * Builds the Room engine by handing fixed tables to EarlyNetworkReverbEngine<16>: the network
 * design, the early-reflection design, and the early and output levels.
 */
#include "dsp/engines/RoomReverbEngine.h"

namespace vlm
{
    namespace
    {
        // Delays climb from 8.3 to 18.3 ms in steps of 0.6 or 0.8 ms, and every per-line array has
        // 16 entries to match the template size.
        const NetworkDesign<16> roomDesign {
            .baseDelayMs = { 8.3f, 9.1f, 9.7f, 10.3f, 11.1f, 11.7f, 12.3f, 13.1f, 13.7f, 14.3f, 15.1f, 15.7f, 16.3f, 17.1f, 17.7f, 18.3f },
            .lfoRatesHz = { 0.12f, 0.19f, 0.15f, 0.23f, 0.17f, 0.29f, 0.13f, 0.31f, 0.21f, 0.37f, 0.16f, 0.41f, 0.25f, 0.33f, 0.18f,
                            0.27f },
            .lineSignPattern = { 1, -1, 1, 1, -1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, -1 },
            .depthBaseMs = 0.12f,
            .phaseStep = 0.7f,
            .scaleLo = 0.5f,
            .scaleHi = 1.2f,
            .lowBandFactor = 1.12f,
            .dampingMaxHz = 17000.0f,
            .dampingMinHz = 900.0f,
            .diffuserSpanMs = 2.2f,
            .diffuserSeed = 1907u,
            .startDecaySeconds = 0.7f,
            .startDampingCoefficient = 0.4f,
        };

        // Right taps sit 1.2 to 1.6 ms after the matching left taps, all under maxMs, with weights
        // falling from 0.24 to 0.08.
        const EarlyReflections::Design roomEarly {
            .maxMs = 20.0f,
            .leftMs = { 4.1f, 6.7f, 9.3f, 12.1f, 15.3f },
            .rightMs = { 5.3f, 7.9f, 10.7f, 13.7f, 16.9f },
            .weights = { 0.24f, 0.19f, 0.15f, 0.11f, 0.08f },
        };

        constexpr float earlyLevel = 0.45f;
        constexpr float outputLevel = 0.25f;
    }

    RoomReverbEngine::RoomReverbEngine() : EarlyNetworkReverbEngine (roomDesign, roomEarly, earlyLevel, outputLevel) {}
}
