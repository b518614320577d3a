import { mount } from 'svelte';
import App from './App.svelte';
import ErrorPage from './ErrorPage.svelte';
import './app.css';

const target = document.getElementById('app')!;
// The interface has one address; any other path is an error, never the editor.
const path = location.pathname;
const app =
  path === '/'
    ? mount(App, { target })
    : mount(ErrorPage, { target, props: { status: 404, message: `Not found: ${path}` } });

export default app;
