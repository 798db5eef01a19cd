#pragma once

/// Percentages inside the model are fractions (0.25 is 25 %). A text shows the fraction times 100,
/// multiplied in float and truncated toward zero, as the server's texts do: 0.7f gives 70, where a
/// product in double precision (69.99999880...) would give 69.
[[nodiscard]] int TruncatedPercent(float fraction);
