// Many small events: what each one costs the host is freed once the page has it.
import { floodRoundsLeaveMemory } from './support/eventFlood';

floodRoundsLeaveMemory('100,000 small events at once', 100_000, 10, 4);
