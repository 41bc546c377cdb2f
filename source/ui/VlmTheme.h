#pragma once

#include "context/ContextLookAndFeel.h"

namespace vlm::ui
{
    /** The editor's own look-and-feel type; it draws exactly as the overlay kit does. */
    class VlmLookAndFeel : public orvanta::context::LookAndFeel
    {
    };
}
