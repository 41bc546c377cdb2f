#pragma once

#include "ui/context/ContextLookAndFeel.h"

namespace vlm::ui
{
    /** The editor's look-and-feel: the overlay kit's, so menus, fields and buttons on the surface
        are drawn as in the overlays. */
    using VlmLookAndFeel = orvanta::context::LookAndFeel;
}
