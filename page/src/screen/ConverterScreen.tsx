// Placeholder until the converter screen lands: renders nothing visible.
export function ConverterScreen() {
  return null;
}
