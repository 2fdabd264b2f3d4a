#pragma once

// Sizes of selection handles in window pixels, shared by the canvas and every
// item's selection drawing.
namespace CCHandleMetrics {
constexpr double kHandleSize = 10.0;
constexpr double kHandleOutlineAllowance = 2.0;
} // namespace CCHandleMetrics
