// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The note height while the splitter bar is dragged: what lies below the bar's top edge, less
// the page box's top margin.
int noteHeightWhileDragging(int famPageHeight, int txtMainTop, int barTop);

// The note height once the bar is let go: at least 500, and at least 500 of the frame left
// above it. The second limit wins when the frame is lower than 1000.
int noteHeightOnRelease(int noteHeight, int famPageHeight);
