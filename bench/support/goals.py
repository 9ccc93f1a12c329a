"""A goal printed beside the figure it bounds, the same way in every benchmark: the figure, then
"(goal <= 2x)" or "(goal >= 30 frames a second)", then MISSED where the figure is past the goal
or it or its limit was not measured (a run that measured nothing has not met its goal).

The C++ benchmarks print theirs with bench/support/Goal.h, in the same words."""
import math


def missed(figure: float, limit: float, at_least: bool = False) -> bool:
    """Whether `figure` is past `limit` (above it, or below it for a goal of at least), or either is no
    number (a limit that is itself a figure may not have been measured)."""
    if figure is None or limit is None or math.isnan(figure) or math.isnan(limit):
        return True
    return figure < limit if at_least else figure > limit


def goal(figure: float, limit: float, unit: str = "", at_least: bool = False, limit_text: str = "") -> str:
    """The goal's words for after the figure: "(goal <= 2x)", with " MISSED" when it is missed.
    `limit_text` names the limit where it is itself a figure ("the blur at radius 64, 174.05 ms")."""
    sign = ">=" if at_least else "<="
    text = limit_text or f"{limit:g}{unit}"
    return f"(goal {sign} {text})" + (" MISSED" if missed(figure, limit, at_least) else "")


if __name__ == "__main__":
    # The shell benchmarks ask from the command line: goals.py FIGURE LIMIT [UNIT] [at-least].
    import sys

    args = sys.argv[1:]
    if len(args) < 2:
        sys.exit("usage: goals.py FIGURE LIMIT [UNIT] [at-least]")
    print(goal(float(args[0]), float(args[1]), args[2] if len(args) > 2 else "", "at-least" in args[3:]))
