// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Built with KELBRIN_PLAIN_FORMULAS defined, the compressor evaluates its
// formulas on every frame, with none of its fast paths: the gain law itself
// in place of its fits and their leads, std::pow on every rise of the
// envelope, the stored gain rounded by a plain conversion. The fast build
// gives the same samples; the tests build both and compare them (see
// README.md, "Changing the gain law").
#pragma once

#if defined(KELBRIN_PLAIN_FORMULAS)
constexpr bool kPlainFormulas = true;
#else
constexpr bool kPlainFormulas = false;
#endif
