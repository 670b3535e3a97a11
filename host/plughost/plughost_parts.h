// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// All that a plug-in's own parts of plughost (plugins/<name>/plughost_*.cpp)
// may use: the registries of showcases and plots, and what a plot measures
// and draws with. Those parts include this header only and fill every
// structure by field name, never by position, so plughost can change behind
// it without touching the plug-in folders:
//
//   const ShowcaseRegistration showcase([] {
//       Showcase s;
//       s.product = "Name";
//       s.purpose = "what the render shows";
//       s.settings = {"Gain=-6dB"};
//       return s;
//   }());
#pragma once

#include "magnitude_response.h"
#include "plot_figure.h"
#include "plot_subject.h"
#include "suite_plots.h"
#include "suite_showcases.h"
