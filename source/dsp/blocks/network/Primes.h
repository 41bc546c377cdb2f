#pragma once

namespace vlm
{
    /** Prime delay lengths keep the network's echoes from lining up. */
    namespace Primes
    {
        constexpr bool isPrime (int n) noexcept
        {
            if (n == 2)
                return true;

            if (n < 2 || n % 2 == 0)
                return false;

            for (int d = 3; d <= n / d; d += 2)
                if (n % d == 0)
                    return false;

            return true;
        }

        /** The prime nearest to c, the lower one on a tie (c - j is tried before c + j). */
        constexpr int nearest (int c) noexcept
        {
            if (c < 3)
                return 2;

            for (int j = 0;; ++j)
            {
                if (isPrime (c - j))
                    return c - j;

                if (isPrime (c + j))
                    return c + j;
            }
        }
    }
}
