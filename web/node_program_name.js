// The runner under node takes the path of its script as its program name,
// so that it finds the shipped data beside it as the native runner does.
if (typeof process !== 'undefined' && process.argv.length > 1) Module['thisProgram'] = process.argv[1];
