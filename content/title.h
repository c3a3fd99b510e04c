// The book's title, which the window carries and the first passage opens with.
#pragma once

inline constexpr char kAppTitle[] = "Qorvane, v1.0";
