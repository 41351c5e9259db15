// Removes build output folders given on the command line, so that a file
// deleted from the sources never lingers in the package.
import { rmSync } from "node:fs";

for (const folder of process.argv.slice(2)) rmSync(folder, { recursive: true, force: true });
