"""Scene switches back and forth: two scenes, each with a model of its own, switched by their
shortcuts again and again. Each switch lets go of the scene it leaves (its model, and then the
heap's freed pages) while the stage still draws: every switch shows its own scene's model on its
side, and the program goes on and ends as it should. What the switches keep in memory is the
scene soak benchmark's (bench/program/scene_soak)."""
import harness
import scene_switches

PAIRS = 4


def scenario(h: harness.Harness):
    switches = scene_switches.prepare(h)
    h.start_signed_in()
    for pair in range(1, PAIRS + 1):
        with h.step(f"F6 shows the right scene's model, F5 the left one's (pair {pair})"):
            switches.pair(pair)
    with h.step("the program ends with 0 after the switches"):
        h.expect(h.stop() == 0, "the program did not end with 0 after the scene switches")


harness.run(scenario)
