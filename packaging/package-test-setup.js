// Run in the installed program's page by package-test.sh: creates a vault
// through the setup screen and waits for the main frame.
const password = 'package test horse battery 42';
const wait = async (find, ms) => {
  for (let t = 0; t < ms; t += 200) {
    const found = find();
    if (found) return found;
    await new Promise((r) => setTimeout(r, 200));
  }
  return null;
};
const setup = await wait(() => document.querySelector('[data-testid=phase-setup]'), 30000);
if (!setup) return 'no setup screen: ' + document.body.innerText.slice(0, 200);
const type = (field, text) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
};
const [first, second] = setup.querySelectorAll('input[type=password]');
type(first, password);
type(second, password);
setup.querySelector('input[type=checkbox]').click();
await new Promise((r) => setTimeout(r, 300));
setup.querySelector('button[type=submit]').click();
const frame = await wait(() => document.querySelector('[data-testid=phase-unlocked]'), 90000);
await new Promise((r) => setTimeout(r, 1500));
return frame ? 'main frame reached' : 'no main frame: ' + document.body.innerText.slice(0, 300);
