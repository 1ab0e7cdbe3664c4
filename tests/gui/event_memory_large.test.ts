// Large events: each one's megabyte is the host's only until the page has it.
import { floodRoundsLeaveMemory } from './support/eventFlood';

floodRoundsLeaveMemory('200 events of 1 MB at once', 200, 1_000_000, 4);
