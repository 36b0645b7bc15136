// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The table reader's three passes written plainly, step for step, as the
// reference the production passes are compared with: every probe is its own
// colour count over its own copy, every search a plain scan from the first
// candidate. The only addition to the plain loops is the one that makes them
// end: a template loop stops at a place it has already reported, and a pass
// reports at most kMaxTableReaderFinds matches.

#include "image/Bitmap.h"
#include "model/TableModel.h"
#include "platform/Platform.h"

namespace corvane::oracle {

// First match in row-major order, each channel within `tolerance`; kNoPixel
// never matches. True and the centre (x + w / 2, y + h / 2).
bool PlainFindTemplate(const Bitmap& haystack, const Bitmap& pattern, int tolerance, Point& out);

void LiteralBlockerPass(WindowId target, Point gameOrigin);
void LiteralCellPass(WindowId target, Point gameOrigin);
void LiteralPuckPass(WindowId target, Point gameOrigin);

}  // namespace corvane::oracle
